/*
 * Plays clips on SDL_mixer channels. TryOpen opens the device and hands the spec it really got to
 * the constructor; Play then has ChunkFor convert the clip to that spec, or find an earlier
 * conversion, and starts the chunk on a free channel. The voices map leads from an id to its
 * channel, and channelOwners leads from the channel back to the id that last took it, so Live can
 * tell whether an id still owns its channel. Converted samples stay cached until the destructor.
 */
#include "engine/audio/MixerAudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"

namespace Engine {
namespace {
constexpr int FIRST_CHANNELS = 16;
constexpr int MAX_CHANNELS = 256;

// Clamps before scaling, so 0.5 gives 64 of the mixer's 128 and 1.7 gives 128.
int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
} // namespace

std::unique_ptr<MixerAudioOutput> MixerAudioOutput::TryOpen(std::string& whyNot) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        whyNot = Mix_GetError();
        // Each failure path undoes the steps that had succeeded, in reverse order, so a failed
        // open leaves no audio subsystem running.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // The device may settle on another rate or channel count than asked for. Those are accepted
    // and converted to; another sample format is refused.
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || format != AUDIO_S16SYS) {
        whyNot = "the device does not take 16-bit samples";
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(FIRST_CHANNELS);
    return std::unique_ptr<MixerAudioOutput>(new MixerAudioOutput(frequency, format, channels));
}

// channelOwners has one slot per allocated channel. 0 marks a channel no voice has used, which
// works because ids start at 1.
MixerAudioOutput::MixerAudioOutput(int frequency, std::uint16_t format, int channels)
    : frequency(frequency), format(format), channels(channels), channelOwners(FIRST_CHANNELS, 0) {}

MixerAudioOutput::~MixerAudioOutput() {
    // Channels stop before the chunks go, since the mixer reads the samples held in converted.
    Mix_HaltChannel(-1);
    for (auto& [key, entry] : converted) {
        Mix_FreeChunk(entry.chunk);
    }
    converted.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioOutput::ChunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch) {
    // Rounding lets nearly equal pitches share one conversion: 1.0 and 1.0004 both give 1000.
    const int thousandths = static_cast<int>(std::lround(std::clamp(pitch, 0.05f, 20.0f) * 1000));
    // The raw pointer can serve as a key because the entry also owns the clip, so its address
    // cannot pass to another clip while the entry exists.
    const auto key = std::make_pair(clip.get(), thousandths);
    if (const auto found = converted.find(key); found != converted.end()) {
        return found->second.chunk;
    }
    // Pitch as a change of speed: the samples are taken as if recorded at a higher or lower rate.
    const int sourceRate = std::max(1, static_cast<int>(std::lround(clip->Frequency() * thousandths / 1000.0)));
    SDL_AudioCVT convert;
    // Gives 1 when a conversion is needed, 0 when the samples already fit the device, and a
    // negative value on failure.
    const int built = SDL_BuildAudioCVT(&convert, AUDIO_S16SYS, static_cast<Uint8>(clip->Channels()), sourceRate,
                                        format, static_cast<Uint8>(channels), frequency);
    if (built < 0) {
        return nullptr;
    }
    const std::size_t bytes = clip->Samples().size() * sizeof(std::int16_t);
    Converted entry;
    entry.clip = clip;
    // SDL converts in place, so the buffer needs len_mult times the source size up front.
    entry.pcm.resize(bytes * static_cast<std::size_t>(std::max(1, convert.len_mult)));
    if (bytes > 0) {
        std::memcpy(entry.pcm.data(), clip->Samples().data(), bytes);
    }
    std::size_t length = bytes;
    if (built == 1) {
        convert.buf = entry.pcm.data();
        convert.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&convert) != 0) {
            return nullptr;
        }
        length = static_cast<std::size_t>(convert.len_cvt);
    }
    entry.pcm.resize(length);
    if (entry.pcm.empty()) {
        return nullptr;
    }
    // The chunk borrows pcm's memory, so it is made only after the last resize. Moving the entry
    // into the map keeps the same heap buffer, and the pointer stays good.
    entry.chunk = Mix_QuickLoad_RAW(entry.pcm.data(), static_cast<Uint32>(entry.pcm.size()));
    if (entry.chunk == nullptr) {
        return nullptr;
    }
    Mix_Chunk* chunk = entry.chunk;
    converted.emplace(key, std::move(entry));
    return chunk;
}

VoiceId MixerAudioOutput::Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) {
    if (clip == nullptr) {
        return 0;
    }
    Mix_Chunk* chunk = ChunkFor(clip, pitch);
    if (chunk == nullptr) {
        return 0;
    }
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && static_cast<int>(channelOwners.size()) < MAX_CHANNELS) {
        // Every channel is busy: make more and try again.
        const int more = std::min(MAX_CHANNELS, static_cast<int>(channelOwners.size()) * 2);
        // Grows 16, 32, 64 and so on up to 256. Mixer channels and channelOwners must grow
        // together, as channel numbers index the vector.
        Mix_AllocateChannels(more);
        channelOwners.resize(static_cast<std::size_t>(more), 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
        return 0;
    }
    // A mixer channel keeps its volume from one sound to the next, so it is set on each play.
    Mix_Volume(channel, MixerVolume(volume));
    const VoiceId id = nextVoice++;
    // The channel's previous voice is over; forget it.
    if (const VoiceId previous = channelOwners[static_cast<std::size_t>(channel)]; previous != 0) {
        voices.erase(previous);
    }
    channelOwners[static_cast<std::size_t>(channel)] = id;
    voices[id] = Voice{channel, chunk};
    return id;
}

const MixerAudioOutput::Voice* MixerAudioOutput::Live(VoiceId voice) const {
    const auto found = voices.find(voice);
    if (found == voices.end()) {
        return nullptr;
    }
    const Voice& entry = found->second;
    if (channelOwners[static_cast<std::size_t>(entry.channel)] != voice) {
        return nullptr;
    }
    return &entry;
}

void MixerAudioOutput::Stop(VoiceId voice) {
    if (const Voice* entry = Live(voice)) {
        // Halting comes before the erase because entry points into voices.
        Mix_HaltChannel(entry->channel);
    }
    voices.erase(voice);
}

bool MixerAudioOutput::IsPlaying(VoiceId voice) const {
    const Voice* entry = Live(voice);
    // A voice that ended by itself stays in voices until its channel is reused, so the mixer is
    // asked whether the channel still runs this chunk.
    return entry != nullptr && Mix_Playing(entry->channel) != 0 && Mix_GetChunk(entry->channel) == entry->chunk;
}

void MixerAudioOutput::SetVolume(VoiceId voice, float volume) {
    if (const Voice* entry = Live(voice)) {
        Mix_Volume(entry->channel, MixerVolume(volume));
    }
}

void MixerAudioOutput::StopAll() {
    // channelOwners keeps its old ids. They do no harm: Live looks in voices first, and erasing a
    // missing id does nothing.
    Mix_HaltChannel(-1);
    voices.clear();
}

} // namespace Engine
