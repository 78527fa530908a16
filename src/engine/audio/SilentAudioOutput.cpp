/*
 * Keeps time for voices without sound: Play stores when each would end, and IsPlaying compares
 * that with the frame clock.
 */
#include "engine/audio/SilentAudioOutput.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Clock.h"

namespace Engine {

VoiceId SilentAudioOutput::Play(std::shared_ptr<const AudioClip> clip, float, float pitch, bool loop) {
    if (clip == nullptr) {
        return 0;
    }
    // Finished voices are forgotten as new ones come, so the map stays small.
    std::erase_if(voices, [this](const auto& entry) {
        return !entry.second.loop && clock.RealtimeSinceStartup() >= entry.second.endsAt;
    });
    // A pitch of zero or below counts as 1, which avoids dividing by zero. A 3-second clip at
    // pitch 2 ends after 1.5 seconds.
    const double speed = pitch > 0 ? pitch : 1;
    const VoiceId id = nextVoice++;
    voices[id] = Voice{clock.RealtimeSinceStartup() + clip->LengthSeconds() / speed, loop};
    return id;
}

bool SilentAudioOutput::IsPlaying(VoiceId voice) const {
    const auto found = voices.find(voice);
    if (found == voices.end()) {
        return false;
    }
    return found->second.loop || clock.RealtimeSinceStartup() < found->second.endsAt;
}

} // namespace Engine
