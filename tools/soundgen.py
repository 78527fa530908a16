#!/usr/bin/env python3
"""Kivvy's sound maker: turns the sound recipes in assets/sounds/recipes.json into the WAV files beside them.

Every sound is made from a few oscillator layers (sine, square, triangle, saw, filtered noise) with pitch
sweeps, vibrato, amplitude pulses and envelopes; music is step-sequenced from note and drum rows. The output
is deterministic (the noise has its own seeded generator), so running the tool again gives the same bytes.

    tools/soundgen.py             write every WAV
    tools/soundgen.py --check     exit 1 when a committed WAV differs from what the recipes make
"""

import argparse
import json
import math
import struct
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOUNDS = ROOT / "assets" / "sounds"
NOTE_OFFSETS = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


class Noise:
    """A small linear congruential generator, so the noise is the same on every machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) / float(1 << 23) - 1.0


def note_hertz(name):
    """'A4' is 440 Hz; sharps as 'C#4', flats as 'Bb3'."""
    letter = name[0].upper()
    rest = name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    semitones = NOTE_OFFSETS[letter] + shift + (octave - 4) * 12
    return 440.0 * 2.0 ** (semitones / 12.0)


def envelope(t, length, attack, decay, sustain, release):
    """Linear attack, decay to a sustain level, and a release that ends the sound at its length."""
    if t < 0 or t >= length:
        return 0.0
    level = 1.0
    if t < attack:
        level = t / attack if attack > 0 else 1.0
    elif t < attack + decay:
        level = 1.0 - (1.0 - sustain) * (t - attack) / decay
    else:
        level = sustain
    until_end = length - t
    if release > 0 and until_end < release:
        level *= until_end / release
    return level


def oscillator(wave_name, phase, duty):
    cycle = phase - math.floor(phase)
    if wave_name == "sine":
        return math.sin(2 * math.pi * cycle)
    if wave_name == "square":
        return 1.0 if cycle < duty else -1.0
    if wave_name == "triangle":
        return 4 * cycle - 1 if cycle < 0.5 else 3 - 4 * cycle
    if wave_name == "saw":
        return 2 * cycle - 1
    raise ValueError("unknown wave " + wave_name)


def render_layer(layer, rate, total, out, seed):
    """Adds one layer into out. Frequencies sweep exponentially from the first to the last value."""
    start = int(layer.get("start", 0) * rate)
    seconds = layer.get("seconds", total / rate - layer.get("start", 0))
    count = min(int(seconds * rate), total - start)
    wave_name = layer.get("wave", "sine")
    volume = layer.get("volume", 0.5)
    duty = layer.get("duty", 0.5)
    freqs = layer.get("freq", [440.0])
    if not isinstance(freqs, list):
        freqs = [freqs]
    freqs = [note_hertz(f) if isinstance(f, str) else float(f) for f in freqs]
    env = layer.get("env", [0.005, 0.0, 1.0, 0.02])
    vibrato = layer.get("vibrato", [0, 0])  # rate in Hz, depth in semitones
    pulse = layer.get("pulse", [0, 0])  # amplitude pulses: rate in Hz (swept with the pitch when negative), depth
    cutoff = layer.get("cutoff", 0)  # for noise: a one-pole low-pass, in Hz
    noise = Noise(seed)
    phase = 0.0
    pulse_phase = 0.0
    filtered = 0.0
    alpha = 1.0 - math.exp(-2 * math.pi * cutoff / rate) if cutoff > 0 else 1.0
    held = 0.0
    hold_phase = 0.0
    for i in range(count):
        t = i / rate
        progress = i / count if count > 0 else 0.0
        segment = progress * (len(freqs) - 1)
        index = min(int(segment), len(freqs) - 2) if len(freqs) > 1 else 0
        if len(freqs) > 1:
            local = segment - index
            hertz = freqs[index] * (freqs[index + 1] / freqs[index]) ** local
        else:
            hertz = freqs[0]
        if vibrato[0] > 0:
            hertz *= 2.0 ** (vibrato[1] * math.sin(2 * math.pi * vibrato[0] * t) / 12.0)
        if wave_name == "noise":
            # Sample-and-hold at the layer's pitch gives rumble at low pitch and hiss at high.
            hold_phase += hertz / rate
            if hold_phase >= 1.0 or i == 0:
                hold_phase -= math.floor(hold_phase)
                held = noise.next()
            filtered += alpha * (held - filtered)
            sample = filtered
        else:
            phase += hertz / rate
            sample = oscillator(wave_name, phase, duty)
        if pulse[1] > 0:
            rate_hz = pulse[0] if pulse[0] > 0 else hertz / -pulse[0]
            pulse_phase += rate_hz / rate
            sample *= 1.0 - pulse[1] * (0.5 + 0.5 * math.cos(2 * math.pi * pulse_phase))
        out[start + i] += volume * envelope(t, count / rate, *env) * sample


def loop_seam(samples, rate, fade_seconds):
    """Folds the tail made past the loop's length over its head, so the end runs into the start."""
    fade = int(fade_seconds * rate)
    body = samples[: len(samples) - fade]
    tail = samples[len(samples) - fade :]
    for i in range(fade):
        mix = i / fade
        body[i] = body[i] * mix + tail[i] * (1.0 - mix)
    return body


def normalise(samples, peak):
    highest = max((abs(s) for s in samples), default=0.0)
    if highest <= 0:
        return samples
    scale = peak / highest
    return [s * scale for s in samples]


def make_effect(recipe, default_rate):
    rate = recipe.get("sampleRate", default_rate)
    seconds = recipe["seconds"]
    fade = 0.08 if recipe.get("loop") else 0.0
    total = int((seconds + fade) * rate)
    out = [0.0] * total
    for number, layer in enumerate(recipe["layers"]):
        layer = dict(layer)
        if fade and "seconds" not in layer:
            layer["seconds"] = seconds + fade
        render_layer(layer, rate, total, out, seed=hash_name(recipe["name"]) + number)
    if fade:
        out = loop_seam(out, rate, fade)
    return rate, normalise(out, recipe.get("peak", 0.8))


def drum(kind, rate, noise):
    """One drum hit as a list of samples."""
    if kind == "k":  # kick: a sine falling in pitch
        length = int(0.16 * rate)
        phase = 0.0
        hit = []
        for i in range(length):
            t = i / rate
            phase += (45 + 110 * math.exp(-t * 30)) / rate
            hit.append(math.sin(2 * math.pi * phase) * math.exp(-t * 18))
        return hit
    if kind == "s":  # snare: noise with a short tone
        length = int(0.14 * rate)
        return [
            (0.7 * noise.next() + 0.3 * math.sin(2 * math.pi * 190 * i / rate)) * math.exp(-i / rate * 24)
            for i in range(length)
        ]
    if kind == "h":  # hat: thin, short noise
        length = int(0.04 * rate)
        last = 0.0
        hit = []
        for i in range(length):
            value = noise.next()
            hit.append((value - last) * 0.5 * math.exp(-i / rate * 90))
            last = value
        return hit
    raise ValueError("unknown drum " + kind)


def make_music(recipe, default_rate):
    rate = recipe.get("sampleRate", default_rate)
    step = 60.0 / recipe["bpm"] / recipe.get("stepsPerBeat", 2)
    rows = []
    for track in recipe["tracks"]:
        steps = " ".join(track["rows"]).split()
        rows.append((track, steps))
    step_count = max(len(steps) for _, steps in rows)
    total = int(step_count * step * rate)
    out = [0.0] * total
    noise = Noise(hash_name(recipe["name"]))
    for number, (track, steps) in enumerate(rows):
        volume = track.get("volume", 0.3)
        if track.get("wave") == "drums":
            for index, token in enumerate(steps):
                if token in (".", "-"):
                    continue
                start = int(index * step * rate)
                for offset, value in enumerate(drum(token, rate, noise)):
                    if start + offset < total:
                        out[start + offset] += volume * value
            continue
        index = 0
        while index < len(steps):
            token = steps[index]
            if token in (".", "-"):
                index += 1
                continue
            length = 1
            while index + length < len(steps) and steps[index + length] == "-":
                length += 1
            layer = {
                "wave": track["wave"],
                "duty": track.get("duty", 0.5),
                "volume": volume,
                "freq": [note_hertz(token)],
                "env": track.get("env", [0.005, 0.08, 0.6, 0.04]),
                "vibrato": track.get("vibrato", [0, 0]),
                "start": index * step,
                "seconds": length * step * track.get("gate", 0.9),
            }
            render_layer(layer, rate, total, out, seed=number)
            index += length
    return rate, normalise(out, recipe.get("peak", 0.8))


def hash_name(name):
    value = 2166136261
    for byte in name.encode("utf-8"):
        value = ((value ^ byte) * 16777619) & 0xFFFFFFFF
    return value


def wav_bytes(rate, samples, bits):
    """Mono PCM: 16-bit signed, or 8-bit unsigned for the long music tracks."""
    if bits == 8:
        frames = bytes(max(0, min(255, int(round(128 + s * 127)))) for s in samples)
    else:
        frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    header = struct.pack(
        "<4sI4s4sIHHIIHH4sI",
        b"RIFF",
        36 + len(frames),
        b"WAVE",
        b"fmt ",
        16,
        1,
        1,
        rate,
        rate * bits // 8,
        bits // 8,
        bits,
        b"data",
        len(frames),
    )
    return header + frames


def build(recipes):
    default_rate = recipes.get("sampleRate", 22050)
    made = {}
    for recipe in recipes["effects"]:
        rate, samples = make_effect(recipe, default_rate)
        made[recipe["name"] + ".wav"] = wav_bytes(rate, samples, recipe.get("bits", 16))
    for recipe in recipes["music"]:
        rate, samples = make_music(recipe, default_rate)
        made[recipe["name"] + ".wav"] = wav_bytes(rate, samples, recipe.get("bits", 8))
    return made


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files, write nothing")
    parser.add_argument("--only", help="make only this sound")
    args = parser.parse_args()
    recipes = json.loads((SOUNDS / "recipes.json").read_text())
    if args.only:
        recipes["effects"] = [r for r in recipes["effects"] if r["name"] == args.only]
        recipes["music"] = [r for r in recipes["music"] if r["name"] == args.only]
    made = build(recipes)
    stale = []
    for file, data in sorted(made.items()):
        path = SOUNDS / file
        if args.check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(file)
            continue
        path.write_bytes(data)
        print("wrote %s (%d bytes)" % (path.relative_to(ROOT), len(data)))
    if stale:
        print("out of date: " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
