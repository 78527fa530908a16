/*
 * Builds clips of signed 16-bit samples from WAV data or from a computed sine. A file is read
 * whole into memory, decoded and converted by SDL, and passed to FromSamples, which the tone
 * generator also uses. Rate and channel count are kept as the source has them, so a clip's length
 * follows from its own sample count.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace Engine {

// Rate and channels are raised to at least 1 because FrameCount and LengthSeconds divide by them.
AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int frequency, int channels)
    : name(std::move(name)), samples(std::move(samples)), frequency(std::max(1, frequency)),
      channels(std::max(1, channels)) {}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<std::int16_t> samples,
                                                        int frequency, int channels) {
    // The constructor is private, which std::make_shared could not call, hence the plain new.
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), std::move(samples), frequency, channels));
}

// A frame is one sample for each channel. A leftover part is not counted: 7 stereo samples are 3
// frames.
std::int64_t AudioClip::FrameCount() const {
    return static_cast<std::int64_t>(samples.size()) / channels;
}

double AudioClip::LengthSeconds() const {
    return static_cast<double>(FrameCount()) / frequency;
}

Result<std::shared_ptr<const AudioClip>> AudioClip::FromWavBytes(std::string name,
                                                                 std::span<const std::uint8_t> bytes) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) {
        return Error{std::string("cannot read ") + name + ": " + SDL_GetError()};
    }
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the stream, on failure too, so it must not be closed again here.
    if (SDL_LoadWAV_RW(stream, 1, &spec, &buffer, &length) == nullptr) {
        return Error{std::string("cannot read ") + name + ": " + SDL_GetError()};
    }
    // Into signed 16-bit samples at the file's own rate and channels.
    SDL_AudioCVT convert;
    const int built = SDL_BuildAudioCVT(&convert, spec.format, spec.channels, static_cast<int>(spec.freq), AUDIO_S16SYS,
                                        spec.channels, static_cast<int>(spec.freq));
    if (built < 0) {
        SDL_FreeWAV(buffer);
        return Error{std::string("cannot convert ") + name + ": " + SDL_GetError()};
    }
    // SDL converts in place, and the data may grow on the way, so the buffer has room for len_mult
    // times the input. For example, 1000 bytes of 8-bit sound become 2000 bytes, which are 1000
    // samples.
    std::vector<std::uint8_t> work(static_cast<std::size_t>(length) * std::max(1, convert.len_mult));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    std::size_t converted = length;
    // 1 means a conversion is needed; 0 means the data already has the wanted format and is used
    // as it is.
    if (built == 1) {
        convert.buf = work.data();
        convert.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&convert) != 0) {
            return Error{std::string("cannot convert ") + name + ": " + SDL_GetError()};
        }
        converted = static_cast<std::size_t>(convert.len_cvt);
    }
    std::vector<std::int16_t> samples(converted / sizeof(std::int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(std::int16_t));
    return FromSamples(std::move(name), std::move(samples), static_cast<int>(spec.freq), spec.channels);
}

Result<std::shared_ptr<const AudioClip>> AudioClip::FromWavFile(const std::filesystem::path& file) {
    SDL_RWops* stream = SDL_RWFromFile(file.string().c_str(), "rb");
    if (stream == nullptr) {
        return Error{"cannot open " + file.string()};
    }
    const Sint64 size = SDL_RWsize(stream);
    // SDL reports an unknown size as a negative number; it is treated like an empty file and ends
    // in the error below.
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    const std::size_t read = bytes.empty() ? 0 : SDL_RWread(stream, bytes.data(), 1, bytes.size());
    SDL_RWclose(stream);
    if (read != bytes.size() || bytes.empty()) {
        return Error{"cannot read " + file.string()};
    }
    return FromWavBytes(file.stem().string(), bytes);
}

std::shared_ptr<const AudioClip> SynthesiseTone(std::string name, float hertz, double seconds, float volume,
                                                int frequency) {
    const auto count = static_cast<std::size_t>(std::max(0.0, seconds) * frequency);
    std::vector<std::int16_t> samples(count);
    // The fade lasts 5 ms, or half of a shorter tone so that the two ramps do not overlap. At
    // 22050 Hz that is 110.25 samples, and a tone of 100 samples fades over 50.
    const double fade = std::min(0.005 * frequency, count / 2.0);
    for (std::size_t i = 0; i < count; ++i) {
        double envelope = 1;
        if (fade > 0) {
            // The smallest of full level, the rising ramp and the falling ramp; the first and last
            // samples are exactly 0.
            envelope = std::min({1.0, i / fade, (count - 1 - i) / fade});
        }
        const double wave = std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / frequency);
        samples[i] = static_cast<std::int16_t>(std::lround(wave * envelope * std::clamp(volume, 0.0f, 1.0f) * 32767));
    }
    return AudioClip::FromSamples(std::move(name), std::move(samples), frequency, 1);
}

} // namespace Engine
