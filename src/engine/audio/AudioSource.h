#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/scene/Node.h"

namespace Engine {

class AudioClip;

// A node that plays one clip at a time on an output: loop, volume (takes effect at once) and pitch (at the
// next play). Disabling or destroying the node stops it. Clones play on the same output.
class AudioSource : public Node {
public:
    AudioSource(std::string name, AudioOutput& output);
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& Clip() const { return clip; }
    void SetClip(std::shared_ptr<const AudioClip> value) { clip = std::move(value); }
    bool Loop() const { return loop; }
    void SetLoop(bool value) { loop = value; }
    float Volume() const { return volume; }
    void SetVolume(float value);
    float Pitch() const { return pitch; }
    void SetPitch(float value) { pitch = value > 0 ? value : 1; }

    // Starts the clip from its beginning, ending what this source played before.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Plays a clip once beside whatever the source plays, at the source's volume times a scale.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
    AudioOutput& Output() const { return *output; }

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<AudioSource>(*this); }
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioOutput* output;
    std::shared_ptr<const AudioClip> clip;
    VoiceId voice = 0;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
};

} // namespace Engine
