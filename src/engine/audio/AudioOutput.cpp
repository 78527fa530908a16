/*
 * Chooses between the mixer and the silent output, and keeps the library of clips that are played
 * by name. LoadFolder fills the library through AddClip, and PlayOneShot looks a clip up there and
 * hands it to the output's own Play.
 */
#include "engine/audio/AudioOutput.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerAudioOutput.h"
#include "engine/audio/SilentAudioOutput.h"
#include "engine/core/Log.h"

namespace Engine {

std::unique_ptr<AudioOutput> AudioOutput::Open(AudioDevice device, const FrameClock& clock) {
    if (device == AudioDevice::None) {
        Log::Info("[AudioOutput] Headless run: sounds are silent");
        return std::make_unique<SilentAudioOutput>(clock);
    }
    std::string whyNot;
    if (std::unique_ptr<MixerAudioOutput> mixer = MixerAudioOutput::TryOpen(whyNot)) {
        Log::Info("[AudioOutput] Sound device open");
        return mixer;
    }
    Log::Warning("[AudioOutput] No sound device (" + whyNot + "): sounds are silent");
    return std::make_unique<SilentAudioOutput>(clock);
}

void AudioOutput::AddClip(std::shared_ptr<const AudioClip> clip) {
    if (clip != nullptr) {
        // std::move is only a cast here, so the name is still readable as the key; the pointer
        // moves when it is assigned.
        library[clip->Name()] = std::move(clip);
    }
}

std::size_t AudioOutput::LoadFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // The error_code forms report failures without throwing. An error partway through the listing
    // also ends the loop, and then nothing is loaded.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // The match is exact and case-sensitive, so "jump.WAV" is passed over.
        if (it->path().extension() == ".wav") {
            files.push_back(it->path());
        }
    }
    if (error) {
        Log::Warning("[AudioOutput] Cannot list " + folder.string());
        return 0;
    }
    // Name order, so a repeated run loads the same clips the same way.
    std::sort(files.begin(), files.end());
    std::size_t added = 0;
    for (const std::filesystem::path& file : files) {
        auto clip = AudioClip::FromWavFile(file);
        if (!clip) {
            Log::Warning("[AudioOutput] " + clip.Error().message);
            continue;
        }
        AddClip(*clip);
        ++added;
    }
    return added;
}

std::shared_ptr<const AudioClip> AudioOutput::FindClip(std::string_view name) const {
    // The map's std::less<> compares a string_view with the keys directly, so no temporary string
    // is built.
    const auto found = library.find(name);
    return found != library.end() ? found->second : nullptr;
}

VoiceId AudioOutput::PlayOneShot(std::string_view name, float volume, float pitch) {
    std::shared_ptr<const AudioClip> clip = FindClip(name);
    if (clip == nullptr) {
        Log::Warning("[AudioOutput] No sound named " + std::string(name));
        return 0;
    }
    return Play(std::move(clip), volume, pitch, false);
}

} // namespace Engine
