#!/usr/bin/env python3
"""Writes the fixed corpus of damaged saves that the save reader's replay test reads.

Each file is the golden save text with one or more mutations: torn or flipped bytes, repeated and aliased keys,
values of the wrong kind, numbers at and past the limits, references to ids that do not exist or point at the
wrong kind of object, and deep nesting. The same seed always gives the same corpus, so the files only change
when this script does.
"""
import json
import os
import random
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GOLDEN = os.path.join(HERE, "..", "tests", "shell", "golden", "SaveData.json")
OUT = os.path.join(HERE, "..", "tests", "shell", "savecorpus")
COUNT = 200

# Hand-made damage that once crashed the reader or lost data without a word; kept first in the corpus.
SEEDS = [
    '{"playerWallet":{"currencies":{"Coins":{"$id":"2","Type":0,"Amount":500},"0":{"Type":0,"Amount":1},'
    '"Zindo":{"$ref":"2"}}}}',
    '{"trucks":{"t":{"vehicleParts":{"p":{"$id":"2","level":3},"p":{"level":4}},"route":[{"$ref":"2"}]}}}',
    '{"kivvyPass":{"premiumRewardsClaimed":{"$id":"2","1":true,"01":false,"-0":true}},'
    '"cargo":[{"reward":{"$ref":"2"}}]}',
    '{"cargo":[{"type":99,"reward":{"$id":"2","Type":7,"Amount":-9223372036854775809}}],"cargo":[]}',
]

ODD_VALUES = [
    "null", "true", "0", "-1", "1E+400", "-9223372036854775809", "9223372036854775808", "18446744073709551616",
    "3.4028235E+38", "3.5E+38", "-3.5E+38", "1e-50", "2.5", '"NaN"', '"Infinity"', '"x"', '""', "[]", "{}",
    "[null]", '{"$ref":"1"}', '{"$ref":"3"}', '{"$ref":"7"}', '{"$ref":"99"}', '{"$id":"3"}', '{"$id":5}',
    '{"$ref":3}', "99", "2147483648", '"0001-01-01T00:00:00"', '"9999-12-31T23:59:59.9999999Z"', '"2026-13-45T99:00Z"',
    '{"Type":0,"Amount":1}', '{"$id":"2","Type":7,"Amount":-5}', "[[[[[[[[[[]]]]]]]]]]",
]
ODD_KEYS = ['"0"', '"1"', '"01"', '"-0"', '"Coins"', '"99"', '"$id"', '"$ref"', '""', '"San Diego"', '"truck_blue"']


def value_spans(text):
    """Start and end of every scalar value that follows a colon or sits in an array."""
    return [m.span(1) for m in re.finditer(r'[:\[,](\s*(?:"(?:[^"\\]|\\.)*"|-?\d[\d.eE+-]*|true|false|null))', text)
]


def key_spans(text):
    return [m.span(1) for m in re.finditer(r'[{,]("(?:[^"\\]|\\.)*")\s*:', text)]


def mutate(text, rng):
    kind = rng.randrange(9)
    if kind == 0:  # replace a value
        spans = value_spans(text)
        a, b = rng.choice(spans)
        return text[:a] + rng.choice(ODD_VALUES) + text[b:]
    if kind == 1:  # rename a key
        a, b = rng.choice(key_spans(text))
        return text[:a] + rng.choice(ODD_KEYS) + text[b:]
    if kind == 2:  # repeat a member right after itself
        m = rng.choice(list(re.finditer(r'[{,]("(?:[^"\\]|\\.)*"\s*:\s*(?:"(?:[^"\\]|\\.)*"|[^,{}\[\]]+|\[\]))', text)))
        return text[:m.end(1)] + "," + m.group(1) + text[m.end(1):]
    if kind == 3:  # tear the text
        return text[: rng.randrange(1, len(text))]
    if kind == 4:  # flip a byte
        at = rng.randrange(len(text))
        return text[:at] + chr(rng.choice([0x22, 0x2C, 0x3A, 0x5B, 0x5D, 0x7B, 0x7D, 0x30, 0x5C])) + text[at + 1:]
    if kind == 5:  # swap two ids
        ids = re.findall(r'"\$(?:id|ref)":"(\d+)"', text)
        x, y = rng.choice(ids), rng.choice(ids)
        return text.replace('"' + x + '"', '"@@"').replace('"' + y + '"', '"' + x + '"').replace('"@@"', '"' + y + '"')
    if kind == 6:  # nest deeply
        at = rng.choice(value_spans(text))[0]
        depth = rng.choice([50, 500, 2000])
        return text[:at] + "[" * depth + "]" * depth + text[at + rng.randrange(1, 3):]
    if kind == 7:  # a value of the wrong kind for a whole member
        doc = json.loads(text)
        key = rng.choice(list(doc.keys()))
        doc[key] = json.loads(rng.choice(ODD_VALUES).replace("1E+400", "1e300"))
        return json.dumps(doc, separators=(",", ":"))
    # drop a "$id", so references to it fail
    ids = list(re.finditer(r'"\$id":"\d+",?', text))
    m = rng.choice(ids)
    return text[:m.start()] + text[m.end():]


def main():
    with open(GOLDEN, encoding="utf-8") as f:
        golden = f.read()
    rng = random.Random(19)
    os.makedirs(OUT, exist_ok=True)
    for old in os.listdir(OUT):
        os.remove(os.path.join(OUT, old))
    for n, seed in enumerate(SEEDS):
        with open(os.path.join(OUT, "seed%02d.json" % n), "w", encoding="utf-8", newline="") as f:
            f.write(seed)
    for n in range(COUNT):
        text = golden
        for _ in range(rng.choice([1, 1, 2, 3, 5])):
            try:
                text = mutate(text, rng)
            except (ValueError, IndexError, RecursionError):
                pass
        with open(os.path.join(OUT, "save%03d.json" % n), "w", encoding="utf-8", newline="") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
