#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"
#include "ui/IUiSoundPlayer.h"

namespace Engine {
class AudioClip;
class AudioOutput;
class AudioSource;
class PreferenceStore;
} // namespace Engine

namespace Kivvy {

class Game;
class SaveData;

// One authored sound: its clip and how it plays.
struct SoundInfo {
    std::string name;
    std::shared_ptr<const Engine::AudioClip> clip; // none when its file did not load
    bool loop = false;
    float volume = 1;
    float pitch = 1;
};

// The authored sound lists: effects and interface sounds, and the music playlist in order.
struct SoundCatalogue {
    std::vector<SoundInfo> generalSounds;
    std::vector<SoundInfo> backgroundSounds;

    // assets/sounds/sounds.json and the WAV files it names. A list that does not read gives one log line and
    // stays empty; a file that does not read leaves its record without a clip.
    static SoundCatalogue Load(const std::filesystem::path& folder);
};

// The game's one sound player: named one-shot and looping sounds on a pool of sources, the music as an endless
// playlist on a source of its own, a city's own clip over ducked music, the two player settings (in the save
// record and in the "sound_settings" device preference) and a mute for the whole while a video plays. It lives
// for the whole process, across scene loads.
class AudioManager final : public Engine::Node {
public:
    enum class SoundSettingFlags : int { None = 0, Music = 1, Sound = 2 };

    // What a play returns; a stale handle (its source reused since) refers to nothing.
    struct SoundHandle {
        Engine::Weak<Engine::AudioSource> Source;
        int PlayId = 0;
    };

    static constexpr std::string_view SOUND_SETTINGS_KEY = "sound_settings";
    // The music's volume after a city clip, until the next track sets its own.
    static constexpr float MUSIC_VOLUME_AFTER_CITY_SOUND = 0.1f;

    // Without an output the manager has no source template: it logs an error and plays nothing.
    AudioManager(Engine::AudioOutput* output, Engine::PreferenceStore& preferences, SoundCatalogue catalogue,
                 std::string name = "AudioManager");
    ~AudioManager() override;

    // The registered manager, or none.
    static AudioManager* Instance() { return instance.Get(); }

    bool MusicOn();
    bool SoundEffectsOn();
    void SetMusicOn(bool value);
    void SetSoundEffectsOn(bool value);
    // Attaches the controller's save record; the preference, when stored, wins over the record's flags.
    void InitializeAudioSettings(Game* game);
    void ToggleMusicSetting(bool isOn);
    void ToggleSoundEffects(bool isOn);

    SoundHandle PlaySound(std::string_view name);
    bool IsPlaying(const SoundHandle& handle) const;
    void StopSound(const SoundHandle& handle);
    void StopSound(std::string_view name);

    void StartBackgroundMusic();
    void StopBackgroundMusic();
    bool BackgroundMusicRunning() const;
    int CurrentBackgroundIndex() const { return currentBackgroundIndex; }

    // The clip of an authored sound, for callers that play it themselves (a city's tune); none when unknown.
    std::shared_ptr<const Engine::AudioClip> FindClip(std::string_view name) const;
    void PlayCitySound(std::shared_ptr<const Engine::AudioClip> clip);
    void StopCurrentCitySound();
    Engine::AudioSource* CurrentCitySound() const { return currentCitySound.Get(); }
    Engine::AudioSource* BackgroundAudioSource() const { return backgroundAudioSource.Get(); }

    void SetMute(bool value);
    // Set directly by the ad manager, which stops and restarts the music itself.
    bool muted = false;

    std::size_t PooledSourceCount() const { return audioSourcePool.size(); }
    std::size_t SourceCount() const { return playIds.size(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Interface clicks from the dialogs and widgets go through here.
    class UiSounds final : public IUiSoundPlayer {
    public:
        explicit UiSounds(AudioManager& manager) : manager(manager) {}
        void PlaySound(std::string_view clipName) override { (void)manager.PlaySound(clipName); }

    private:
        AudioManager& manager;
    };

    SaveData* AttachedSave() const;
    void CacheSoundSettings();
    // The player's settings as stored, whatever the mute.
    bool MusicSetting();
    bool SoundEffectsSetting();
    void WriteSetting(SoundSettingFlags flag, bool value);
    Engine::AudioSource* MakeSource(const char* sourceName);
    Engine::AudioSource* TakeSource();
    void ReturnToPool(Engine::AudioSource* source);
    bool Pooled(const Engine::AudioSource* source) const;
    bool IsGeneralSound(std::string_view name) const;
    Engine::Routine ReturnAfter(Engine::Weak<Engine::AudioSource> source, int playId, double seconds);
    Engine::Routine PlayBackgroundSounds();
    Engine::Routine RestoreMusicAfter(double seconds);

    static inline Engine::Weak<AudioManager> instance;

    Engine::AudioOutput* output;
    Engine::PreferenceStore& preferences;
    SoundCatalogue catalogue;
    std::map<std::string, SoundInfo, std::less<>> sounds;
    std::deque<Engine::Weak<Engine::AudioSource>> audioSourcePool;
    std::set<const Engine::AudioSource*> pooledSources;
    struct Played {
        Engine::Weak<Engine::AudioSource> source;
        int playId = 0; // counts up from 1 per source
    };
    std::map<const Engine::AudioSource*, Played> playIds; // every source that has played, with its latest play
    Engine::Weak<Engine::AudioSource> backgroundAudioSource;
    Engine::Weak<Engine::AudioSource> currentCitySound;
    int currentBackgroundIndex = 0;
    Engine::RoutineId playlistRoutine = 0;
    Engine::RoutineId cityRestoreRoutine = 0;
    Engine::Weak<Game> game; // whose save record holds the settings
    std::optional<int> cachedSoundSettings;
    std::set<std::string> missingTracksWarned; // each clipless playlist entry is reported once
    bool ready = false;                        // set-up finished: there is a source template
    std::unique_ptr<UiSounds> uiSounds;
};

} // namespace Kivvy
