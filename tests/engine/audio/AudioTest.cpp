/*
 * Checks sound playback without needing a sound card. Outputs are opened on a missing device, on
 * none or on SDL's dummy driver, or built directly as silent ones that time their voices by a
 * clock. Clips come from synthesised tones or from WAV bytes put together here, and playing one
 * gives a voice id that is then queried and stopped. The last test runs an audio source inside a
 * scene and ties its sound to its node.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioOutput.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Canvas.h"
#include "support/SceneDriver.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class EnvironmentScope {
public:
    EnvironmentScope(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string, because the pointer from getenv may no longer be valid after
            // the setenv below.
            previous = old;
        }
        setenv(name, value, 1);
    }
    ~EnvironmentScope() {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    // Only the pointer is kept, so the name has to outlive the scope. The tests pass string
    // literals.
    const char* name;
    // Empty when the variable was not set, which differs from being set to an empty text: the
    // destructor then removes it.
    std::optional<std::string> previous;
};

// A mono 8-bit WAV file in memory.
std::vector<std::uint8_t> Wav8(int frequency, const std::vector<std::uint8_t>& samples) {
    std::vector<std::uint8_t> bytes;
    const auto text = [&bytes](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
    // WAV numbers are little-endian, whatever the machine uses: 8000, or 0x1F40, is written as 40
    // 1F 00 00.
    const auto u32 = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    const auto u16 = [&bytes](std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    text("RIFF");
    // The size leaves out the first eight bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36, plus the samples.
    u32(36 + static_cast<std::uint32_t>(samples.size()));
    text("WAVE");
    text("fmt ");
    u32(16);
    // Format 1 is plain PCM, and the 1 after it is the channel count.
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(frequency));
    // Bytes per second equal the frequency here, as one mono 8-bit sample is one byte.
    u32(static_cast<std::uint32_t>(frequency));
    u16(1);
    u16(8);
    text("data");
    u32(static_cast<std::uint32_t>(samples.size()));
    bytes.insert(bytes.end(), samples.begin(), samples.end());
    return bytes;
}

TEST(AudioOutputTest, WithoutASoundDeviceOneLineSaysSoAndSoundsGoOnSilently) {
    // Has to be set before the output is opened. SDL finds no driver of this name, so opening the
    // device fails on any machine.
    const EnvironmentScope driver("SDL_AUDIODRIVER", "kivvy_no_such_device");
    Engine::FrameClock clock;
    Engine::LogCapture log;
    std::unique_ptr<Engine::AudioOutput> output = Engine::AudioOutput::Open(Engine::AudioDevice::Open, clock);
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->IsSilent());
    output->AddClip(Engine::SynthesiseTone("MenuClick", 880, 0.5));
    const Engine::VoiceId voice = output->PlayOneShot("MenuClick");
    // The clock has not moved since the sound began, so the silent voice is still within its 0.5
    // s.
    EXPECT_TRUE(output->IsPlaying(voice));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Engine::LogLevel::Warning);
    EXPECT_TRUE(log.Contains("[AudioOutput] No sound device"));
}

TEST(AudioOutputTest, AHeadlessRunStaysSilentWithOneLine) {
    Engine::FrameClock clock;
    Engine::LogCapture log;
    std::unique_ptr<Engine::AudioOutput> output = Engine::AudioOutput::Open(Engine::AudioDevice::None, clock);
    EXPECT_TRUE(output->IsSilent());
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(AudioOutputTest, SilentVoicesLastAsLongAsTheirClipAtTheirPitch) {
    Engine::FrameClock clock;
    Engine::SilentAudioOutput output(clock);
    const auto clip = Engine::SynthesiseTone("Horn", 440, 1.0);
    const Engine::VoiceId once = output.Play(clip, 1, 1, false);
    // At pitch 2 the one second clip is over after 0.5 s, so the first advance to 0.6 s ends this
    // voice and leaves the one at pitch 1 running.
    const Engine::VoiceId fast = output.Play(clip, 1, 2, false);
    const Engine::VoiceId looped = output.Play(clip, 1, 1, true);
    clock.Advance(0.6);
    EXPECT_TRUE(output.IsPlaying(once));
    EXPECT_FALSE(output.IsPlaying(fast));
    clock.Advance(0.6);
    EXPECT_FALSE(output.IsPlaying(once));
    EXPECT_TRUE(output.IsPlaying(looped));
    output.Stop(looped);
    EXPECT_FALSE(output.IsPlaying(looped));
}

TEST(AudioOutputTest, TheMixerPlaysStopsAndKnowsStaleVoices) {
    // SDL's dummy driver opens like a real device but plays to nowhere, so the real mixer is
    // tested without hardware.
    const EnvironmentScope driver("SDL_AUDIODRIVER", "dummy");
    Engine::FrameClock clock;
    std::unique_ptr<Engine::AudioOutput> output = Engine::AudioOutput::Open(Engine::AudioDevice::Open, clock);
    ASSERT_FALSE(output->IsSilent());
    // Five seconds, or about 3.3 at pitch 1.5, so that no voice runs out by itself while the test
    // looks at it.
    const auto clip = Engine::SynthesiseTone("Engine", 220, 5.0);
    std::vector<Engine::VoiceId> voices;
    // More at once than the mixer starts with channels for.
    for (int i = 0; i < 20; ++i) {
        voices.push_back(output->Play(clip, 0.5f, i % 2 == 0 ? 1.0f : 1.5f, i == 0));
    }
    for (const Engine::VoiceId voice : voices) {
        EXPECT_NE(voice, 0u);
        EXPECT_TRUE(output->IsPlaying(voice));
    }
    output->Stop(voices[3]);
    EXPECT_FALSE(output->IsPlaying(voices[3]));
    // The new sound may get the place the stopped one had. The old id must not reach it, so an id
    // has to stand for one playback and not for a channel.
    const Engine::VoiceId reused = output->Play(clip, 1, 1, false);
    output->Stop(voices[3]);
    EXPECT_TRUE(output->IsPlaying(reused)) << "a stale voice stops nothing";
    output->StopAll();
    // Voice 0 is the looping one, which would not have ended without StopAll.
    EXPECT_FALSE(output->IsPlaying(voices[0]));
}

TEST(AudioClipTest, WavFilesBecomeSixteenBitSamples) {
    const auto read = Engine::AudioClip::FromWavBytes("Beep", Wav8(8000, std::vector<std::uint8_t>(4000, 200)));
    ASSERT_TRUE(read) << read.Error().message;
    const Engine::AudioClip& clip = **read;
    EXPECT_EQ(clip.Frequency(), 8000);
    EXPECT_EQ(clip.Channels(), 1);
    EXPECT_DOUBLE_EQ(clip.LengthSeconds(), 0.5);
    // 8-bit WAV samples are unsigned around 128, so 200 is 72 above silence and becomes 72 * 256 =
    // 18432. The tolerance leaves room for rounding in the conversion.
    EXPECT_NEAR(clip.Samples()[10], (200 - 128) << 8, 2);

    const std::vector<std::uint8_t> garbage{'R', 'I', 'F', 'F', 1, 2, 3};
    EXPECT_FALSE(Engine::AudioClip::FromWavBytes("Broken", garbage));
}

TEST(AudioClipTest, AFolderLoadsItsGoodFilesByName) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kivvy_audio_folder_test";
    // Clears what an interrupted earlier run may have left, since the count of loaded files below
    // depends on the exact contents.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> good = Wav8(8000, std::vector<std::uint8_t>(800, 128));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the folder is loaded.
    std::ofstream(folder / "CityUnlock.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
    std::ofstream(folder / "Broken.wav") << "not a sound";
    std::ofstream(folder / "notes.txt") << "ignored";

    Engine::FrameClock clock;
    Engine::SilentAudioOutput output(clock);
    Engine::LogCapture log;
    EXPECT_EQ(output.LoadFolder(folder), 1u);
    // One line is expected for the whole folder, although two of its three files are not loaded.
    EXPECT_EQ(log.Count("[AudioOutput]"), 1);
    ASSERT_NE(output.FindClip("CityUnlock"), nullptr);
    EXPECT_NE(output.PlayOneShot("CityUnlock"), 0u);
    // An unknown name gives id 0 and a log line instead of a failure.
    EXPECT_EQ(output.PlayOneShot("TruckHorn"), 0u);
    EXPECT_TRUE(log.Contains("[AudioOutput] No sound named TruckHorn"));
    std::filesystem::remove_all(folder);
}

TEST(AudioSourceTest, ASourcePlaysLoopsAndStopsWithItsNode) {
    KivvyTest::SceneDriver driver;
    auto& source = driver.Canvas().AddChild<Engine::AudioSource>("Music", driver.Audio());
    source.SetClip(Engine::SynthesiseTone("Tune", 330, 0.5));
    driver.Step();
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    driver.AdvanceRealTime(0.6);
    EXPECT_FALSE(source.IsPlaying()) << "a clip that does not loop ends";

    source.SetLoop(true);
    source.Play();
    // Copied while the source is playing: the copy shares the output but does not take over the
    // running voice.
    Engine::AudioSource& copy = Engine::Instantiate(source, driver.Canvas());
    EXPECT_EQ(&copy.Output(), &driver.Audio());
    EXPECT_FALSE(copy.IsPlaying());
    // Two seconds are four laps of the clip, so only looping can keep it playing.
    driver.AdvanceRealTime(2);
    EXPECT_TRUE(source.IsPlaying());
    source.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
}

} // namespace
