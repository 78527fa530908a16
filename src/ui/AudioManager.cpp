/*
 * Reads the sound lists from disk and plays them. A sound asked for by name takes a source from
 * the pool, and for a clip that does not loop a routine waits out its length and puts the source
 * back. Each play raises a number kept per source, by which handles and waiting routines tell
 * whether the source is still theirs. Music is a single routine walking the background list on its
 * own source. Awake has to finish with an output first: until it sets the ready flag, sounds,
 * music and city clips do not start.
 */
#include "ui/AudioManager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"
#include "shell/Game.h"
#include "shell/SaveData.h"
#include "world/ContentReading.h"

namespace Kivvy {
namespace {

constexpr std::string_view CATALOGUE_FILE = "sounds.json";

int Bit(AudioManager::SoundSettingFlags flag) {
    return static_cast<int>(flag);
}

// A clip plays for its length divided by its speed.
double PlayedSeconds(const Engine::AudioClip& clip, float pitch) {
    // A 3 second clip at pitch 1.5 is over after 2 seconds. A pitch of zero or less counts as 1,
    // which also avoids dividing by zero.
    return clip.LengthSeconds() / (pitch > 0 ? pitch : 1.0f);
}

std::vector<SoundInfo> ReadList(const Content::Json* list, const char* listName, const std::filesystem::path& folder,
                                std::optional<Engine::Error>& error) {
    std::vector<SoundInfo> records;
    if (list == nullptr) {
        return records;
    }
    // The error slot is shared by both lists, so a failure in the first one keeps the second from
    // being read at all.
    for (std::size_t i = 0; i < list->size() && !error; ++i) {
        Content::EntryReader entry(CATALOGUE_FILE, std::string(listName) + "[" + std::to_string(i) + "]", (*list)[i],
                                   error);
        entry.AllowOnly({"name", "file", "loop", "volume", "pitch"});
        SoundInfo record;
        record.name = entry.Text("name", true);
        const std::string file = entry.Text("file", true);
        record.loop = entry.Flag("loop", false);
        record.volume = static_cast<float>(entry.Number("volume", false, 0, 1, 1));
        record.pitch = static_cast<float>(entry.Number("pitch", false, 0.1, 4, 1));
        if (!entry.Ok()) {
            break;
        }
        // A file that does not read leaves the record without a clip; the manager names it.
        if (auto clip = Engine::AudioClip::FromWavFile(folder / file)) {
            record.clip = std::move(*clip);
        }
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace

SoundCatalogue SoundCatalogue::Load(const std::filesystem::path& folder) {
    SoundCatalogue catalogue;
    auto json = Content::ReadJsonFile(folder / CATALOGUE_FILE);
    if (!json) {
        Engine::Log::Error("[SoundCatalogue] " + json.Error().message);
        return catalogue;
    }
    std::optional<Engine::Error> error;
    Content::EntryReader top(CATALOGUE_FILE, "top level", *json, error);
    top.AllowOnly({"comment", "generalSounds", "backgroundSounds"});
    const Content::Json* general = top.Array("generalSounds", true);
    const Content::Json* background = top.Array("backgroundSounds", true);
    catalogue.generalSounds = ReadList(general, "generalSounds", folder, error);
    catalogue.backgroundSounds = ReadList(background, "backgroundSounds", folder, error);
    if (error) {
        Engine::Log::Error("[SoundCatalogue] " + error->message);
        // One bad entry discards both lists, so the game never runs with a catalogue that was cut
        // off halfway.
        return {};
    }
    return catalogue;
}

AudioManager::AudioManager(Engine::AudioOutput* audioOutput, Engine::PreferenceStore& store, SoundCatalogue lists,
                           std::string name)
    : Node(std::move(name)), output(audioOutput), preferences(store), catalogue(std::move(lists)) {}

AudioManager::~AudioManager() = default;

void AudioManager::Awake() {
    // A second manager removes itself before it is ready, so it makes no sources and leaves the
    // registered one in place.
    if (AudioManager* registered = instance.Get(); registered != nullptr && registered != this) {
        Destroy();
        return;
    }
    instance = Engine::Weak<AudioManager>(this);
    if (output == nullptr) {
        Engine::Log::Error("[AudioManager] The audio source template is not assigned");
        return;
    }
    for (const auto* list : {&catalogue.generalSounds, &catalogue.backgroundSounds}) {
        for (const SoundInfo& record : *list) {
            if (record.clip != nullptr) {
                // For a repeated name the later record wins, and the background list comes second.
                // The general list itself is unchanged, so IsGeneralSound still finds the name
                // there.
                sounds.insert_or_assign(record.name, record);
            } else {
                Engine::Log::Warning("[AudioManager] Sound file " + record.name + " not found!");
            }
        }
    }
    backgroundAudioSource = Engine::Weak<Engine::AudioSource>(MakeSource("Music"));
    currentCitySound = Engine::Weak<Engine::AudioSource>(MakeSource("CitySound"));
    ready = true;
    uiSounds = std::make_unique<UiSounds>(*this);
    IUiSoundPlayer::Register(uiSounds.get());
    if (MusicOn()) {
        StartBackgroundMusic();
    }
}

void AudioManager::OnDestroy() {
    // Only the registered manager clears the link; a duplicate being destroyed must not unregister
    // the real one.
    if (instance.Get() == this) {
        instance.Reset();
    }
    if (uiSounds != nullptr) {
        IUiSoundPlayer::Unregister(uiSounds.get());
    }
}

SaveData* AudioManager::AttachedSave() const {
    Game* controller = game.Get();
    return controller != nullptr ? &controller->saveData : nullptr;
}

// Fills the cache once: from the stored preference if there is one, else from the attached save
// record, else with both settings off. A record with music on and effects off gives 1 | 0 = 1.
void AudioManager::CacheSoundSettings() {
    if (cachedSoundSettings) {
        return;
    }
    if (preferences.HasKey(SOUND_SETTINGS_KEY)) {
        cachedSoundSettings = preferences.GetInt(SOUND_SETTINGS_KEY);
        return;
    }
    int flags = Bit(SoundSettingFlags::None);
    if (const SaveData* save = AttachedSave()) {
        flags |= save->soundEffectsOn ? Bit(SoundSettingFlags::Sound) : 0;
        flags |= save->musicOn ? Bit(SoundSettingFlags::Music) : 0;
    }
    cachedSoundSettings = flags;
}

bool AudioManager::MusicSetting() {
    // An attached save record is asked first; the cached flags only answer while there is none.
    if (const SaveData* save = AttachedSave()) {
        return save->musicOn;
    }
    CacheSoundSettings();
    return (*cachedSoundSettings & Bit(SoundSettingFlags::Music)) != 0;
}

bool AudioManager::SoundEffectsSetting() {
    if (const SaveData* save = AttachedSave()) {
        return save->soundEffectsOn;
    }
    CacheSoundSettings();
    return (*cachedSoundSettings & Bit(SoundSettingFlags::Sound)) != 0;
}

bool AudioManager::MusicOn() {
    return MusicSetting() && !muted;
}

bool AudioManager::SoundEffectsOn() {
    return SoundEffectsSetting() && !muted;
}

void AudioManager::WriteSetting(SoundSettingFlags flag, bool value) {
    // The cache must be filled before a bit is changed, because the other setting's bit is carried
    // over from it. Turning music off with flags 3 stores 3 & ~1 = 2, which keeps the effects on.
    CacheSoundSettings();
    if (SaveData* save = AttachedSave()) {
        (flag == SoundSettingFlags::Music ? save->musicOn : save->soundEffectsOn) = value;
    }
    int flags = *cachedSoundSettings;
    flags = value ? (flags | Bit(flag)) : (flags & ~Bit(flag));
    cachedSoundSettings = flags;
    preferences.SetInt(SOUND_SETTINGS_KEY, flags);
    if (!preferences.Flush()) {
        Engine::Log::Warning("[AudioManager] The sound settings could not be stored");
    }
}

void AudioManager::SetMusicOn(bool value) {
    WriteSetting(SoundSettingFlags::Music, value);
}

void AudioManager::SetSoundEffectsOn(bool value) {
    WriteSetting(SoundSettingFlags::Sound, value);
}

void AudioManager::InitializeAudioSettings(Game* controller) {
    if (controller == nullptr) {
        Engine::Log::Warning("[AudioManager] Game instance not found!");
        return;
    }
    game = Engine::Weak<Game>(controller);
    SaveData& save = controller->saveData;
    // The stored flags go into the record first, since the two getters below read the record now
    // that it is attached. Writing both settings back also corrects a cache that was filled as 0
    // before there was a record to read.
    if (preferences.HasKey(SOUND_SETTINGS_KEY)) {
        const int flags = preferences.GetInt(SOUND_SETTINGS_KEY);
        save.musicOn = (flags & Bit(SoundSettingFlags::Music)) != 0;
        save.soundEffectsOn = (flags & Bit(SoundSettingFlags::Sound)) != 0;
    }
    // The player's own settings are written back, not what a mute makes them read as.
    ToggleMusicSetting(MusicSetting());
    SetSoundEffectsOn(SoundEffectsSetting());
}

void AudioManager::ToggleMusicSetting(bool isOn) {
    SetMusicOn(isOn);
    if (isOn) {
        // The setting is stored even during a mute, but the playlist waits; SetMute(false) starts
        // it later.
        if (MusicOn()) {
            StartBackgroundMusic();
        }
    } else {
        StopBackgroundMusic();
        StopCurrentCitySound();
    }
}

void AudioManager::ToggleSoundEffects(bool isOn) {
    SetSoundEffectsOn(isOn);
}

Engine::AudioSource* AudioManager::MakeSource(const char* sourceName) {
    return &AddChild<Engine::AudioSource>(sourceName, *output);
}

bool AudioManager::Pooled(const Engine::AudioSource* source) const {
    return pooledSources.contains(source);
}

bool AudioManager::IsGeneralSound(std::string_view name) const {
    return std::any_of(catalogue.generalSounds.begin(), catalogue.generalSounds.end(),
                       [name](const SoundInfo& record) { return record.name == name; });
}

Engine::AudioSource* AudioManager::TakeSource() {
    // A queued source may have been destroyed in the meantime. Such entries are dropped until a
    // live one turns up, and a new source is made when the queue runs out, so the pool grows with
    // demand.
    while (!audioSourcePool.empty()) {
        const Engine::Weak<Engine::AudioSource> queued = audioSourcePool.front();
        audioSourcePool.pop_front();
        if (Engine::AudioSource* source = queued.Get()) {
            pooledSources.erase(source);
            return source;
        }
    }
    return MakeSource("Source");
}

void AudioManager::ReturnToPool(Engine::AudioSource* source) {
    // A source can be handed back twice, for example by a stop and again by name. Queued twice, it
    // would be given to two sounds at once, so the set mirrors the queue and the second return is
    // ignored.
    if (source == nullptr || Pooled(source)) {
        return;
    }
    source->Stop();
    source->SetClip(nullptr);
    source->SetLoop(false);
    audioSourcePool.emplace_back(source);
    pooledSources.insert(source);
}

AudioManager::SoundHandle AudioManager::PlaySound(std::string_view name) {
    if (!ready) {
        return {};
    }
    // The effects setting silences names from the general list only; a background track played by
    // name passes.
    if (IsGeneralSound(name) && !SoundEffectsOn()) {
        return {};
    }
    const auto found = sounds.find(name);
    if (found == sounds.end()) {
        Engine::Log::Warning("[AudioManager] Sound not found: " + std::string(name));
        return {};
    }
    const SoundInfo& record = found->second;
    Engine::AudioSource* source = TakeSource();
    // A pooled source still has the volume and pitch of its last sound, so all four values are set
    // on every play.
    source->SetClip(record.clip);
    source->SetLoop(record.loop);
    source->SetVolume(record.volume);
    source->SetPitch(record.pitch);
    source->Play();
    // The first play creates the entry with number 0 and raises it to 1, so a default handle,
    // whose number is 0, never matches a real play.
    Played& played = playIds[source];
    played.source = Engine::Weak<Engine::AudioSource>(source);
    played.playId += 1;
    const SoundHandle handle{played.source, played.playId};
    // A looping sound has no end to wait for; its source stays out of the pool until one of the
    // StopSound calls returns it.
    if (!record.loop) {
        // At its pitch the clip ends sooner (or later) than its length.
        (void)StartRoutine(ReturnAfter(handle.Source, handle.PlayId, PlayedSeconds(*record.clip, record.pitch)));
    }
    return handle;
}

Engine::Routine AudioManager::ReturnAfter(Engine::Weak<Engine::AudioSource> source, int playId, double seconds) {
    co_await Engine::WaitForSeconds(seconds);
    Engine::AudioSource* played = source.Get();
    const auto found = played != nullptr ? playIds.find(played) : playIds.end();
    // A source reused since then belongs to a later play.
    if (found != playIds.end() && found->second.playId == playId) {
        ReturnToPool(played);
    }
}

bool AudioManager::IsPlaying(const SoundHandle& handle) const {
    const Engine::AudioSource* source = handle.Source.Get();
    if (source == nullptr || Pooled(source)) {
        return false;
    }
    // The answer comes from the pool and the play number, not from the source's own state, so
    // StopSound with an old handle cannot cut off a newer sound.
    const auto found = playIds.find(source);
    return found != playIds.end() && found->second.playId == handle.PlayId;
}

void AudioManager::StopSound(const SoundHandle& handle) {
    if (IsPlaying(handle)) {
        ReturnToPool(handle.Source.Get());
    }
}

void AudioManager::StopSound(std::string_view name) {
    const auto found = sounds.find(name);
    if (found == sounds.end()) {
        Engine::Log::Warning("[AudioManager] Sound not found: " + std::string(name));
        return;
    }
    // Stops every source that holds this clip, however many plays overlap. Sources in the pool had
    // their clip cleared and the table holds only records with a clip, so they do not match.
    // ReturnToPool leaves playIds alone, which keeps this loop valid.
    for (auto& [key, played] : playIds) {
        Engine::AudioSource* source = played.source.Get();
        if (source != nullptr && source->Clip() == found->second.clip) {
            ReturnToPool(source);
        }
    }
}

void AudioManager::StartBackgroundMusic() {
    // Two playlist routines would fight over the one music source, so a start while one is running
    // does nothing.
    if (!ready || IsRoutineRunning(playlistRoutine)) {
        return;
    }
    playlistRoutine = StartRoutine(PlayBackgroundSounds());
}

void AudioManager::StopBackgroundMusic() {
    if (Engine::AudioSource* music = backgroundAudioSource.Get(); music != nullptr && music->IsPlaying()) {
        music->Stop();
    }
    // Stopping the source is not enough: the routine would wake at the end of its wait and play
    // the next track. The index is kept, so a later start begins the interrupted track again.
    StopRoutine(playlistRoutine);
    playlistRoutine = 0;
}

bool AudioManager::BackgroundMusicRunning() const {
    return IsRoutineRunning(playlistRoutine);
}

Engine::Routine AudioManager::PlayBackgroundSounds() {
    const int count = static_cast<int>(catalogue.backgroundSounds.size());
    if (count == 0) {
        Engine::Log::Warning("[AudioManager] No background sounds to play.");
        co_return;
    }
    int missingInARow = 0;
    for (;;) {
        currentBackgroundIndex = std::clamp(currentBackgroundIndex, 0, count - 1);
        // A copy, so the clip and its values stay at hand across the wait below.
        const SoundInfo record = catalogue.backgroundSounds[static_cast<std::size_t>(currentBackgroundIndex)];
        Engine::AudioSource* music = backgroundAudioSource.Get();
        if (music == nullptr) {
            co_return;
        }
        if (record.clip == nullptr) {
            // Skipped, and named once: trying it again every frame would only repeat the warning.
            if (missingTracksWarned.insert(record.name).second) {
                Engine::Log::Warning("[AudioManager] Background sound file " + record.name + " not found!");
            }
            currentBackgroundIndex = (currentBackgroundIndex + 1) % count;
            // Skipping a track does not wait, so a list without a single clip would spin here
            // forever. With 3 tracks the routine ends at the third miss in a row; any track that
            // plays sets the count back to 0.
            if (++missingInARow >= count) {
                co_return; // not one track to play
            }
            continue;
        }
        missingInARow = 0;
        music->SetClip(record.clip);
        music->SetLoop(false);
        music->SetVolume(record.volume);
        music->SetPitch(record.pitch);
        music->Play();
        co_await Engine::WaitForSeconds(PlayedSeconds(*record.clip, record.pitch));
        // Wraps around at the end of the list: with 3 tracks, index 2 is followed by (2 + 1) % 3 =
        // 0.
        currentBackgroundIndex = (currentBackgroundIndex + 1) % count;
    }
}

std::shared_ptr<const Engine::AudioClip> AudioManager::FindClip(std::string_view name) const {
    const auto found = sounds.find(name);
    return found != sounds.end() ? found->second.clip : nullptr;
}

void AudioManager::PlayCitySound(std::shared_ptr<const Engine::AudioClip> clip) {
    StopCurrentCitySound();
    // The earlier clip's end must not lift the music during this one.
    StopRoutine(cityRestoreRoutine);
    cityRestoreRoutine = 0;
    if (!ready || clip == nullptr || !MusicOn()) {
        return;
    }
    if (Engine::AudioSource* music = backgroundAudioSource.Get()) {
        // The music is silenced, not stopped, so the playlist keeps its place and its timing.
        music->SetVolume(0);
    }
    // City clips use a source made for each play, outside the pool, because StopCurrentCitySound
    // destroys it.
    Engine::AudioSource* city = MakeSource("CitySound");
    city->SetClip(clip);
    city->SetLoop(false);
    city->Play();
    currentCitySound = Engine::Weak<Engine::AudioSource>(city);
    cityRestoreRoutine = StartRoutine(RestoreMusicAfter(clip->LengthSeconds()));
}

Engine::Routine AudioManager::RestoreMusicAfter(double seconds) {
    co_await Engine::WaitForSeconds(seconds);
    Engine::AudioSource* music = backgroundAudioSource.Get();
    // The setting or the mute may have changed during the wait, so it is checked again before the
    // volume goes up.
    if (music != nullptr && MusicOn()) {
        music->SetVolume(MUSIC_VOLUME_AFTER_CITY_SOUND);
    }
}

void AudioManager::StopCurrentCitySound() {
    if (Engine::AudioSource* city = currentCitySound.Get()) {
        city->Stop();
        city->Destroy();
    }
    currentCitySound.Reset();
}

void AudioManager::SetMute(bool value) {
    // The stored settings are not touched, so lifting the mute brings the music back only if the
    // player has it on. A city clip cut off by the mute is not resumed.
    muted = value;
    if (muted) {
        StopBackgroundMusic();
        StopCurrentCitySound();
    } else if (MusicOn()) {
        StartBackgroundMusic();
    }
}

} // namespace Kivvy
