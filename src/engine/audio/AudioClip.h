#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace Engine {

// A sound held in memory as signed 16-bit samples, channels interleaved. Clips are shared, read-only once
// made, and outlive every play of them.
class AudioClip {
public:
    // A WAV file (any format SDL reads), turned into 16-bit samples.
    [[nodiscard]] static Result<std::shared_ptr<const AudioClip>> FromWavFile(const std::filesystem::path& file);
    [[nodiscard]] static Result<std::shared_ptr<const AudioClip>> FromWavBytes(std::string name,
                                                                               std::span<const std::uint8_t> bytes);
    // Samples made in code (tests, sounds synthesised at start).
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<std::int16_t> samples,
                                                        int frequency, int channels = 1);

    const std::string& Name() const { return name; }
    int Frequency() const { return frequency; }
    int Channels() const { return channels; }
    std::span<const std::int16_t> Samples() const { return samples; }
    std::int64_t FrameCount() const;
    double LengthSeconds() const;

private:
    AudioClip(std::string name, std::vector<std::int16_t> samples, int frequency, int channels);

    std::string name;
    std::vector<std::int16_t> samples;
    int frequency = 44100;
    int channels = 1;
};

// A tone for tests and placeholder sounds: a sine at a frequency, faded in and out over a few milliseconds so
// it does not click.
std::shared_ptr<const AudioClip> SynthesiseTone(std::string name, float hertz, double seconds, float volume = 0.5f,
                                                int frequency = 22050);

} // namespace Engine
