#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class AudioClip;
class FrameClock;

// One play of a clip; ids are never reused, so a stale id stops nothing.
using VoiceId = std::uint64_t;

enum class AudioDevice : std::uint8_t {
    Open, // try the sound device
    None  // headless: stay silent
};

// Where sounds go: the sound device through SDL's mixer, or a silent output that keeps the same bookkeeping
// (a voice plays for its clip's length in real time) so that game logic runs the same without a device. It
// also keeps the named clips that one-shots are played by.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // The mixer on the sound device, or, headless or when no device opens, a silent output; either way one
    // log line says which. Never fails.
    static std::unique_ptr<AudioOutput> Open(AudioDevice device, const FrameClock& clock);

    virtual bool IsSilent() const = 0;
    // Starts a clip: volume from 0 to 1; pitch as a speed factor (2 plays an octave up, in half the time).
    virtual VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void StopAll() = 0;

    // Named clips, for one-shots: a later clip of a name replaces the earlier one.
    void AddClip(std::shared_ptr<const AudioClip> clip);
    // Every .wav file of a folder, named by its file name without the extension; a file that does not read
    // gives a log line and is left out. Returns how many were added.
    std::size_t LoadFolder(const std::filesystem::path& folder);
    std::shared_ptr<const AudioClip> FindClip(std::string_view name) const;
    // Plays a named clip once; an unknown name gives a warning and no voice (0).
    VoiceId PlayOneShot(std::string_view name, float volume = 1, float pitch = 1);

private:
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> library;
};

} // namespace Engine
