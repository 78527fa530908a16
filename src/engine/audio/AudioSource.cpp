/*
 * Ties one voice on an output to the life of a node. The output is held by plain pointer and used
 * even in the destructor, so it must outlive its sources.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace Engine {

AudioSource::AudioSource(std::string name, AudioOutput& output) : Node(std::move(name)), output(&output) {}

// A clone plays nothing yet.
AudioSource::AudioSource(const AudioSource& other)
    : Node(other), output(other.output), clip(other.clip), volume(other.volume), pitch(other.pitch), loop(other.loop) {}

AudioSource::~AudioSource() {
    output->Stop(voice);
}

void AudioSource::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    output->SetVolume(voice, volume);
}

void AudioSource::Play() {
    // Stopped first because the id is about to be overwritten, and without it a looping voice
    // could no longer be ended from here.
    output->Stop(voice);
    voice = clip != nullptr ? output->Play(clip, volume, pitch, loop) : 0;
}

void AudioSource::Stop() {
    output->Stop(voice);
    voice = 0;
}

bool AudioSource::IsPlaying() const {
    return voice != 0 && output->IsPlaying(voice);
}

// The voice id is dropped, so Stop and later volume changes do not reach this sound.
void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (oneShot != nullptr) {
        (void)output->Play(std::move(oneShot), volume * std::clamp(volumeScale, 0.0f, 1.0f), pitch, false);
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

} // namespace Engine
