#pragma once

#include <map>

#include "engine/audio/AudioOutput.h"

namespace Engine {

// Plays nothing, but a voice counts as playing until it is stopped or, unless it loops, until its clip's
// length (divided by its pitch) has passed in the frame clock's real time.
class SilentAudioOutput final : public AudioOutput {
public:
    explicit SilentAudioOutput(const FrameClock& clock) : clock(clock) {}

    bool IsSilent() const override { return true; }
    VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) override;
    void Stop(VoiceId voice) override { voices.erase(voice); }
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId, float) override {}
    void StopAll() override { voices.clear(); }

private:
    struct Voice {
        double endsAt = 0;
        bool loop = false;
    };
    const FrameClock& clock;
    std::map<VoiceId, Voice> voices;
    VoiceId nextVoice = 1;
};

} // namespace Engine
