/*
 * Tests the audio manager's source reuse, playlist, ducking, muting and settings on a silent
 * output, where playing depends on the frame clock and not on a sound device. The fixture puts a
 * manager with generated tones into a bare scene, and its Step advances the clock, updates the
 * scene and frees destroyed nodes. Tests keep the handles that PlaySound returns and ask whether
 * those plays still run. The settings tests build their own scene, one through the game harness,
 * whose start-up passes the save to the manager. The last test reads the authored sounds from the
 * assets folder.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioOutput.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/scene/Scene.h"
#include "engine/store/PreferenceStore.h"
#include "support/GameSceneHarness.h"
#include "ui/AudioManager.h"
#include "ui/IUiSoundPlayer.h"

namespace {

using Kivvy::AudioManager;
using Kivvy::SoundCatalogue;
using Kivvy::SoundInfo;

std::shared_ptr<const Engine::AudioClip> Tone(const char* name, double seconds) {
    return Engine::SynthesiseTone(name, 440, seconds);
}

// Two effects, a looping one, the interface click, and a playlist of two tracks.
SoundCatalogue Catalogue() {
    SoundCatalogue catalogue;
    // The value after the clip is the loop flag, and the last value of HighBlip is its pitch.
    catalogue.generalSounds = {
        {"Blip", Tone("Blip", 1.0)},
        {"HighBlip", Tone("HighBlip", 1.0), false, 1, 2},
        {"Engine", Tone("Engine", 1.0), true},
        {"MenuClick", Tone("MenuClick", 0.1)},
    };
    catalogue.backgroundSounds = {
        {"TrackA", Tone("TrackA", 2.0)},
        {"TrackB", Tone("TrackB", 3.0)},
    };
    return catalogue;
}

// The manager alone in a running scene, on the silent output; the preference says both settings are on.
class AudioManagerTest : public ::testing::Test {
protected:
    explicit AudioManagerTest(SoundCatalogue catalogue = Catalogue(), int soundSettings = 3) : scene("Audio", clock) {
        // Stored before the manager wakes, so that it starts from this value. The number holds two
        // flags, 1 for music and 2 for effects: 3 turns both on, and the 2 used by PlaylistTest
        // leaves music off.
        store->SetInt(AudioManager::SOUND_SETTINGS_KEY, soundSettings);
        manager = &scene.Root().AddChild<AudioManager>(&output, *store, std::move(catalogue));
        scene.Activate();
        // A frame of no length gives the manager its first update while the clock stays where it
        // was, so the times in the tests count from here.
        Step(0);
    }

    void Step(double seconds = 1.0 / 60.0) {
        clock.Advance(seconds);
        scene.Update();
        scene.FreeDestroyed();
    }

    // The output and the store outlive the scene, whose sources and manager use them.
    Engine::FrameClock clock;
    Engine::SilentAudioOutput output{clock};
    std::unique_ptr<Engine::PreferenceStore> store = Engine::PreferenceStore::InMemory();
    Engine::Scene scene;
    // The scene's root owns the manager; this pointer is good only as long as the scene.
    AudioManager* manager = nullptr;
};

// A handle pairs a source with the number of one play on it, which tells apart plays that share a
// source. Blip lasts 1.0 s and is stopped at 0.2 s, then Engine takes over its source. The later
// step brings the clock to 1.2 s, past the moment Blip would have ended, and Engine must still be
// playing.
TEST_F(AudioManagerTest, AOneShotsLateReturnDoesNotStopTheSoundThatReusedItsSource) {
    const AudioManager::SoundHandle first = manager->PlaySound("Blip");
    ASSERT_NE(first.Source.Get(), nullptr);
    EXPECT_EQ(first.PlayId, 1);
    Step(0.2);
    manager->StopSound(first);
    EXPECT_FALSE(manager->IsPlaying(first));

    const AudioManager::SoundHandle second = manager->PlaySound("Engine");
    EXPECT_EQ(second.Source.Get(), first.Source.Get()) << "the idle source is reused";
    EXPECT_EQ(second.PlayId, 2);
    Step(1.0); // the first play's return falls due
    EXPECT_TRUE(manager->IsPlaying(second));
    EXPECT_TRUE(second.Source->IsPlaying());

    // This handle still names the shared source but carries play 1, while play 2 is now running,
    // so stopping it must change nothing.
    manager->StopSound(first); // stale
    EXPECT_TRUE(manager->IsPlaying(second));
    manager->StopSound(second);
    EXPECT_FALSE(manager->IsPlaying(second));
    // A single source in the pool shows that both plays used the same one.
    EXPECT_EQ(manager->PooledSourceCount(), 1u);
}

TEST_F(AudioManagerTest, AOneShotReturnsItsSourceWhenTheClipEndsAtItsPitch) {
    // One second of clip: at pitch 2 it is over after half a second.
    const AudioManager::SoundHandle normal = manager->PlaySound("Blip");
    const AudioManager::SoundHandle high = manager->PlaySound("HighBlip");
    EXPECT_NE(normal.Source.Get(), high.Source.Get());
    // At 0.6 s the pitch-2 clip, 0.5 s long, is over and the normal one is not; the next step
    // reaches 1.1 s and ends that too.
    Step(0.6);
    EXPECT_TRUE(manager->IsPlaying(normal));
    EXPECT_FALSE(manager->IsPlaying(high));
    Step(0.5);
    EXPECT_FALSE(manager->IsPlaying(normal));
    EXPECT_EQ(manager->PooledSourceCount(), 2u);
}

TEST_F(AudioManagerTest, TwoPlaysOfALoopHoldTwoSourcesAndStopByNameEndsBoth) {
    const AudioManager::SoundHandle a = manager->PlaySound("Engine");
    const AudioManager::SoundHandle b = manager->PlaySound("Engine");
    const AudioManager::SoundHandle blip = manager->PlaySound("Blip");
    EXPECT_NE(a.Source.Get(), b.Source.Get());
    // Five times the length of the clip, so a play that did not loop would be long over.
    Step(5);
    EXPECT_TRUE(manager->IsPlaying(a) && manager->IsPlaying(b)) << "loops play until stopped";
    // The explicit string_view picks the overload that stops by name, not the one that takes a
    // handle.
    manager->StopSound(std::string_view("Engine"));
    EXPECT_FALSE(manager->IsPlaying(a));
    EXPECT_FALSE(manager->IsPlaying(b));

    Engine::LogCapture log;
    EXPECT_EQ(manager->PlaySound("Nope").Source.Get(), nullptr);
    EXPECT_TRUE(log.Contains("Sound not found: Nope"));
    (void)blip;
}

TEST_F(AudioManagerTest, TheEffectsSwitchSilencesOnlyTheGeneralSounds) {
    ASSERT_TRUE(manager->BackgroundMusicRunning());
    manager->ToggleSoundEffects(false);
    // Switching effects off takes 2 from the stored 3 and leaves 1, the music flag.
    EXPECT_EQ(store->GetInt(AudioManager::SOUND_SETTINGS_KEY), 1);

    const AudioManager::SoundHandle click = manager->PlaySound("MenuClick");
    EXPECT_EQ(click.Source.Get(), nullptr);
    EXPECT_EQ(click.PlayId, 0);
    Kivvy::IUiSoundPlayer::Play("MenuClick"); // a dialog button's click
    // The music is running at this point, so a count of zero also shows that its source is not
    // included.
    EXPECT_EQ(manager->SourceCount(), 0u) << "nothing played";

    // A name of the playlist still plays, and so does the music.
    const AudioManager::SoundHandle track = manager->PlaySound("TrackB");
    EXPECT_TRUE(manager->IsPlaying(track));
    EXPECT_TRUE(manager->BackgroundMusicRunning());
    EXPECT_TRUE(manager->BackgroundAudioSource()->IsPlaying());
}

TEST_F(AudioManagerTest, TheCityClipDucksTheMusicAndLeavesItLow) {
    Engine::AudioSource* music = manager->BackgroundAudioSource();
    ASSERT_TRUE(music->IsPlaying());
    manager->PlayCitySound(Tone("Phoenix", 4.0));
    EXPECT_FLOAT_EQ(music->Volume(), 0);
    ASSERT_NE(manager->CurrentCitySound(), nullptr);
    EXPECT_TRUE(manager->CurrentCitySound()->IsPlaying());
    // Just past the 4.0 s clip. The music was silent while it played and now rises only to the
    // lower level, not back to its earlier volume.
    Step(4.1);
    EXPECT_FLOAT_EQ(music->Volume(), AudioManager::MUSIC_VOLUME_AFTER_CITY_SOUND);

    manager->ToggleMusicSetting(false);
    EXPECT_EQ(manager->CurrentCitySound(), nullptr);
    EXPECT_FALSE(music->IsPlaying());
    // Set back to full by hand, so that a city clip which wrongly started would show up as a
    // volume of 0.
    music->SetVolume(1);
    manager->PlayCitySound(Tone("Tucson", 4.0));
    EXPECT_EQ(manager->CurrentCitySound(), nullptr) << "with music off no city clip plays";
    EXPECT_FLOAT_EQ(music->Volume(), 1);
}

TEST_F(AudioManagerTest, MutingSilencesEverythingUntilItIsLifted) {
    manager->SetMute(true);
    // Both settings are still on in the store, so these two report what may be heard now, not what
    // was chosen.
    EXPECT_FALSE(manager->MusicOn());
    EXPECT_FALSE(manager->SoundEffectsOn());
    EXPECT_FALSE(manager->BackgroundMusicRunning());
    EXPECT_EQ(manager->PlaySound("Blip").Source.Get(), nullptr);
    manager->SetMute(false);
    // Nothing was toggled in between: lifting the mute is enough to bring the music back.
    EXPECT_TRUE(manager->BackgroundMusicRunning());
    EXPECT_EQ(manager->CurrentBackgroundIndex(), 0) << "the playlist goes on where it was";
}

class PlaylistTest : public AudioManagerTest {
protected:
    // Static, because it supplies an argument to the base constructor, before this object's own
    // part exists.
    static SoundCatalogue WithAMissingTrack() {
        SoundCatalogue catalogue = Catalogue();
        catalogue.backgroundSounds = {{"Lost", nullptr}, {"TrackB", Tone("TrackB", 3.0)}};
        return catalogue;
    }
    // Music starts switched off, so the missing track is first met in the test body, once the log
    // is being captured.
    PlaylistTest() : AudioManagerTest(WithAMissingTrack(), 2) {}
};

TEST_F(PlaylistTest, AnEntryWithoutAClipIsSkippedWithOneWarning) {
    Engine::LogCapture log;
    manager->ToggleMusicSetting(true);
    // Lost has index 0 and no clip, so the playlist settles on index 1.
    EXPECT_EQ(manager->CurrentBackgroundIndex(), 1);
    EXPECT_EQ(manager->BackgroundAudioSource()->Clip()->Name(), "TrackB");
    // TrackB ends after 3 s and the list wraps round to Lost, which is skipped a second time
    // without a second warning; by 5 s TrackB is playing again, so the index is still 1.
    for (int i = 0; i < 5; ++i) {
        Step(1.0); // past the end of the track and round the list again
    }
    EXPECT_EQ(log.Count("Background sound file Lost not found!"), 1);
    EXPECT_TRUE(manager->BackgroundAudioSource()->IsPlaying());
    EXPECT_EQ(manager->CurrentBackgroundIndex(), 1);
}

TEST(AudioManagerSettingsTest, TheDevicePreferenceWinsOverTheSaveAndBothAreWrittenBack) {
    struct Case {
        const char* name;
        bool hasPreference;
        int preference;
        bool saveMusic;
        bool saveEffects;
        bool mutedAtLoad;
        bool musicAfter;
        bool effectsAfter;
        int preferenceAfter;
    };
    // In the first row the stored 2 means effects only, so music goes off in the save as well. In
    // the second nothing is stored, so the save's music-only choice is kept and written out as 1.
    // In the third the stored 3 turns both on in the save, and the mute reaches neither record: it
    // only keeps the music from being heard.
    const Case cases[] = {
        {"music off on the device, on in the save", true, 2, true, true, false, false, true, 2},
        {"no preference yet: the save's settings", false, 0, true, false, false, true, false, 1},
        {"muted by a video while loading", true, 3, false, false, true, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::FrameClock audioClock;
        Engine::SilentAudioOutput output(audioClock); // outlives the harness's scene
        KivvyTest::GameSceneHarness harness;
        if (c.hasPreference) {
            harness.store->SetInt(AudioManager::SOUND_SETTINGS_KEY, c.preference);
        }
        // The manager joins the scene before the harness starts, so it is there when the
        // controller looks for it.
        auto& manager = harness.Scene().Root().AddChild<AudioManager>(&output, *harness.store, Catalogue());
        Kivvy::SaveData& save = harness.Game().saveData;
        save.musicOn = c.saveMusic;
        save.soundEffectsOn = c.saveEffects;
        if (c.mutedAtLoad) {
            manager.SetMute(true);
        }
        // The controller's start-up hands its record to the manager.
        harness.Start();
        EXPECT_EQ(save.musicOn, c.musicAfter);
        EXPECT_EQ(save.soundEffectsOn, c.effectsAfter);
        // The fallback of -1 keeps a preference that was never written from passing as a stored 0.
        EXPECT_EQ(harness.store->GetInt(AudioManager::SOUND_SETTINGS_KEY, -1), c.preferenceAfter);
        EXPECT_EQ(manager.MusicOn(), c.musicAfter && !c.mutedAtLoad);
        EXPECT_EQ(manager.BackgroundMusicRunning(), c.musicAfter && !c.mutedAtLoad);
        manager.Destroy();
    }
}

TEST(AudioManagerSettingsTest, WithoutASaveOrAnOutputItStaysQuiet) {
    Engine::FrameClock clock;
    auto store = Engine::PreferenceStore::InMemory();
    Engine::Scene scene("Audio", clock);
    // Capturing begins before the scene wakes, because the warning about the missing output is
    // logged on waking.
    Engine::LogCapture log;
    auto& manager = scene.Root().AddChild<AudioManager>(nullptr, *store, Catalogue());
    scene.Activate();
    EXPECT_TRUE(log.Contains("audio source template is not assigned"));
    EXPECT_FALSE(manager.MusicOn()) << "neither a preference nor a save";
    EXPECT_EQ(manager.PlaySound("Blip").Source.Get(), nullptr);
    // A null save is reported in the log and the call returns normally.
    manager.InitializeAudioSettings(nullptr);
    EXPECT_TRUE(log.Contains("Game instance not found!"));
}

} // namespace

namespace {

TEST(SoundCatalogueTest, TheAuthoredSoundsHoldEveryNameTheGameAsksFor) {
    const SoundCatalogue catalogue = SoundCatalogue::Load(Engine::Paths::AssetsFolder() / "sounds");
    // Gives null for an unknown name, which the loop below asserts on before it reads the record.
    const auto find = [&catalogue](std::string_view name) -> const SoundInfo* {
        for (const SoundInfo& record : catalogue.generalSounds) {
            if (record.name == name) {
                return &record;
            }
        }
        return nullptr;
    };
    struct Expected {
        const char* name;
        bool loop;
    };
    const Expected names[] = {
        {"MenuClick", false},           {"CityUnlock", false},         {"LowFuel", true},
        {"TruckHorn", false},           {"EngineStartsPickup", false}, {"EngineStartsTruck", false},
        {"EngineStartsTractor", false}, {"EngineStartsHorse", false},  {"OnTheRoadDiesel", true},
        {"OnTheRoadElectric", true},    {"OnTheRoadTractor", true},    {"OnTheRoadHorse", true},
        {"RewardCrateOpened", false},
    };
    // The loop flag matters in both directions: a loop marked as a one-shot would fall silent at
    // the end of its clip, and a one-shot marked as a loop would hold its source until stopped.
    for (const Expected& expected : names) {
        SCOPED_TRACE(expected.name);
        const SoundInfo* record = find(expected.name);
        // A failed assertion ends the whole test, so only the first bad name is reported; the
        // trace above tells which one it was.
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->clip, nullptr) << "its file reads";
        EXPECT_GT(record->clip->LengthSeconds(), 0.02);
        EXPECT_EQ(record->loop, expected.loop);
    }
    // Checked first, because with an empty playlist the loop below would pass without testing
    // anything.
    ASSERT_GE(catalogue.backgroundSounds.size(), 2u);
    for (const SoundInfo& track : catalogue.backgroundSounds) {
        SCOPED_TRACE(track.name);
        ASSERT_NE(track.clip, nullptr);
        EXPECT_FALSE(track.loop) << "the playlist moves on at the end of a track";
        EXPECT_GT(track.clip->LengthSeconds(), 10);
    }
}

} // namespace
