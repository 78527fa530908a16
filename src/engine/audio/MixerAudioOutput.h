#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioOutput.h"

struct Mix_Chunk;

namespace Engine {

// The sound device through SDL's mixer: each voice plays on a mixer channel (more channels are made when all
// are busy). Clips are converted to the device's format once per pitch they are played at.
class MixerAudioOutput final : public AudioOutput {
public:
    // Opens the device; none when it does not open (the reason is in the message).
    static std::unique_ptr<MixerAudioOutput> TryOpen(std::string& whyNot);
    ~MixerAudioOutput() override;
    MixerAudioOutput(const MixerAudioOutput&) = delete;
    MixerAudioOutput& operator=(const MixerAudioOutput&) = delete;

    bool IsSilent() const override { return false; }
    VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;
    void StopAll() override;

private:
    struct Converted {
        std::shared_ptr<const AudioClip> clip; // kept alive while its chunk may play
        std::vector<std::uint8_t> pcm;
        Mix_Chunk* chunk = nullptr;
    };
    struct Voice {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
    };
    MixerAudioOutput(int frequency, std::uint16_t format, int channels);
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch);
    const Voice* Live(VoiceId voice) const;

    int frequency;
    std::uint16_t format;
    int channels;
    std::map<std::pair<const AudioClip*, int>, Converted> converted; // by clip and pitch in thousandths
    std::map<VoiceId, Voice> voices;
    std::vector<VoiceId> channelOwners; // the voice each mixer channel last played
    VoiceId nextVoice = 1;
};

} // namespace Engine
