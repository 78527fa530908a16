/*
 * Drives a truck through its model calls and checks that its on-screen view, its saved record and
 * the sounds it starts all follow. The fixture builds a headless scene with one audio manager and
 * one truck view, and binds the record to the truck. Tests then call the truck, advance the
 * scene's clock by hand, and read results back from the view, the record or the list of played
 * clips. Because the clock moves only by steps and the random generator is seeded, routines that
 * wait and draw chances can be predicted exactly. The rarity colour test at the end needs none of
 * this and builds bare vehicles.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioOutput.h"
#include "engine/core/Random.h"
#include "engine/render/Image.h"
#include "engine/render/PaintedImage.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "engine/store/PreferenceStore.h"
#include "fleet/FleetTestSupport.h"
#include "fleet/TruckView.h"
#include "support/HeadlessScene.h"
#include "ui/AudioManager.h"

using namespace Kivvy;

namespace {

// The silent output, recording which clip started when (in the frame clock's game time).
class RecordingAudioOutput final : public Engine::AudioOutput {
public:
    // Both this class and the wrapped output read the same clock, held by reference, so that clock
    // has to outlive the recorder.
    explicit RecordingAudioOutput(const Engine::FrameClock& clock) : clock(clock), silent(clock) {}

    bool IsSilent() const override { return true; }
    Engine::VoiceId Play(std::shared_ptr<const Engine::AudioClip> clip, float volume, float pitch, bool loop) override {
        // The name is read before the clip is moved into the silent output on the next line; the
        // other way round, the pointer would already be empty. A null clip is recorded under an
        // empty name.
        played.emplace_back(clip != nullptr ? clip->Name() : "", clock.Time());
        return silent.Play(std::move(clip), volume, pitch, loop);
    }
    void Stop(Engine::VoiceId voice) override { silent.Stop(voice); }
    bool IsPlaying(Engine::VoiceId voice) const override { return silent.IsPlaying(voice); }
    void SetVolume(Engine::VoiceId voice, float volume) override { silent.SetVolume(voice, volume); }
    void StopAll() override { silent.StopAll(); }

    // Returns start times in the order of playing, one for each start, so its size counts how
    // often a clip was started, not how many are still sounding. A clip that was never played
    // gives an empty list.
    std::vector<double> TimesOf(const std::string& name) const {
        std::vector<double> times;
        for (const auto& [clip, time] : played) {
            if (clip == name) {
                times.push_back(time);
            }
        }
        return times;
    }

    std::vector<std::pair<std::string, double>> played;

private:
    const Engine::FrameClock& clock;
    Engine::SilentAudioOutput silent;
};

// The names have to match the ones the tests look up in the recorded list. The two engine sounds
// carry an extra true that the horn entry leaves out.
SoundCatalogue Sounds() {
    SoundCatalogue catalogue;
    for (const char* loop : {"OnTheRoadDiesel", "OnTheRoadHorse"}) {
        catalogue.generalSounds.push_back({loop, Engine::SynthesiseTone(loop, 110, 1.0), true});
    }
    catalogue.generalSounds.push_back({"TruckHorn", Engine::SynthesiseTone("TruckHorn", 440, 0.5)});
    return catalogue;
}

// A Rattler with a short flatbed and a long one, its record bound, its view on the canvas of a running scene
// beside the one audio manager; the tank is full, so it is not refuelling.
class TruckViewTest : public testing::Test {
protected:
    static constexpr std::uint64_t SEED = 21;

    // Order matters here: the sound setting is stored before the audio manager is built on that
    // store, and both trailers are in the truck before the view is built from it. The record is
    // loaded once the view exists, and a step of zero seconds then runs a frame without moving
    // game time.
    TruckViewTest() {
        store->SetInt(AudioManager::SOUND_SETTINGS_KEY, 2); // effects on, music off
        truck->sprite = "trucks/rattler";
        truck->defaultColors = {Engine::Color::FromBytes(0xB4, 0x41, 0x2E), Engine::Color::FromBytes(0xF4, 0xEE, 0xE1),
                                Engine::Color::FromBytes(0x34, 0x32, 0x3D)};
        for (const char* uid : {"flatbed_short", "flatbed_long"}) {
            truck->trailers.push_back(KivvyTest::MakeTrailer(uid, {CargoType::Crate}));
            truck->trailers.back()->sprite = std::string("trailers/") + uid;
        }
        audio = &scene.Scene().Root().AddChild<AudioManager>(&output, *store, Sounds());
        view = &scene.Canvas().AddChild<TruckView>(*truck, &scene.Assets(), random, audio, "Truck");
        record.owned = true;
        record.routeRange = 300;
        truck->Load(record);
        scene.Step(0);
    }

    // The scene goes first: its sound sources play on the output.
    ~TruckViewTest() override { scene.Close(); }

    // Frames of half a second.
    void Run(double seconds) {
        // Time advances in whole frames, so a length that is no multiple of 0.5 is rounded up: 0.7
        // runs two frames and moves the clock by 1.0. Halves add up without rounding error in
        // binary, so 120 seconds is exactly 240 frames.
        for (double run = 0; run < seconds; run += 0.5) {
            scene.Step(0.5);
        }
    }

    // Copies the names in sibling order, so a result taken earlier stays unchanged when the rig is
    // rearranged and can be compared with a later one.
    std::vector<std::string> RigOrder() const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < view->Rig()->ChildCount(); ++i) {
            names.push_back(view->Rig()->Child(i).Name());
        }
        return names;
    }

    // Looks at the truck's own wheels only; the trailer's wheels are checked separately. It reads
    // the movement flag on each animator, not the picture shown, and skips wheels whose animator
    // is gone.
    bool AnyWheelTurns() const {
        for (const auto& wheel : view->WheelAnimators()) {
            if (wheel.Get() != nullptr && wheel->GetBool(VehicleView::MOVEMENT_ANIM_BOOL)) {
                return true;
            }
        }
        return false;
    }

    // Declared before the output, which needs its clock at construction. Members are destroyed in
    // reverse order, so the output would die before the scene; that is why the destructor closes
    // the scene explicitly.
    KivvyTest::HeadlessScene scene;
    RecordingAudioOutput output{scene.Clock()};
    std::unique_ptr<Engine::PreferenceStore> store = Engine::PreferenceStore::InMemory();
    std::unique_ptr<Truck> truck = KivvyTest::MakeTruck("rattler");
    // Bound to the truck by Load, so tests write to it directly to set up a state and read it to
    // see what the truck saved.
    TruckData record;
    // The view draws from this same object, so seeding it again in a test restarts the view's
    // sequence of draws.
    Engine::Random random{SEED};
    AudioManager* audio = nullptr;
    TruckView* view = nullptr;
};

TEST_F(TruckViewTest, DrivingTwiceKeepsOneRoutineOfEachAndOneEngineLoopAndStoppingLeavesNothing) {
    // The trailer is equipped before driving starts, so that its wheels can be checked along with
    // the truck's.
    ASSERT_TRUE(truck->EquipTrailer(truck->trailers.front().get()));
    VehicleView* trailer = view->TrailerView(*truck->trailers.front());
    ASSERT_NE(trailer, nullptr);

    truck->StartDrivingAnimation();
    truck->StartDrivingAnimation();
    EXPECT_EQ(view->RoutineCount(), 2u) << "one horn and one bump routine";
    EXPECT_TRUE(view->HornRunning());
    EXPECT_TRUE(view->BumpRunning());
    // Counts starts, so one entry shows that the second call neither layered another loop on the
    // first nor restarted it.
    EXPECT_EQ(output.TimesOf("OnTheRoadDiesel").size(), 1u);
    EXPECT_TRUE(audio->IsPlaying(view->EngineSound()));
    EXPECT_TRUE(AnyWheelTurns());
    EXPECT_TRUE(trailer->WheelAnimators().front()->GetBool(VehicleView::MOVEMENT_ANIM_BOOL));
    EXPECT_FALSE(view->RefuelVehicle()->ActiveSelf());
    // The wheels turn through their frames.
    auto* wheel = dynamic_cast<Engine::Image*>(view->WheelAnimators().front()->Target());
    ASSERT_NE(wheel, nullptr);
    std::set<std::string> frames;
    // Six steps of a twelfth of a second cover half a second. The set drops repeated pictures, so
    // its size equals the frame count only if that many different ones were shown.
    for (int frame = 0; frame < 6; ++frame) {
        scene.Step(1.0 / 12);
        frames.insert(wheel->GetSprite()->name);
    }
    EXPECT_EQ(frames.size(), static_cast<std::size_t>(VehicleView::WHEEL_FRAME_COUNT));

    // The handle is copied before stopping because the view clears its own; without the copy there
    // would be nothing left to ask the audio manager about.
    const AudioManager::SoundHandle loop = view->EngineSound();
    truck->StopDrivingAnimation();
    EXPECT_EQ(view->RoutineCount(), 0u);
    EXPECT_FALSE(audio->IsPlaying(loop));
    EXPECT_EQ(view->EngineSound().Source.Get(), nullptr);
    EXPECT_FALSE(AnyWheelTurns());
    EXPECT_FALSE(trailer->WheelAnimators().front()->GetBool(VehicleView::MOVEMENT_ANIM_BOOL));
    EXPECT_FALSE(view->RefuelVehicle()->ActiveSelf()) << "a full tank needs no refuel vehicle";

    // An empty tank in a city: the refuel vehicle stands by once the truck stops, and goes when it drives.
    record.routeRange = 0;
    // The truck is already standing still here. Changing the record alone notifies nobody, so the
    // repeated stop is what makes the view look at the tank again.
    truck->StopDrivingAnimation();
    EXPECT_TRUE(view->RefuelVehicle()->ActiveSelf());
    truck->StartDrivingAnimation();
    EXPECT_FALSE(view->RefuelVehicle()->ActiveSelf());

    // Hidden or destroyed, the truck is silent and its routines are gone.
    const AudioManager::SoundHandle second = view->EngineSound();
    ASSERT_TRUE(audio->IsPlaying(second));
    view->SetActive(false);
    EXPECT_FALSE(audio->IsPlaying(second));
    EXPECT_EQ(view->RoutineCount(), 0u);
    truck->StartDrivingAnimation();
    // The two starts are the first drive and the drive after the empty tank; the call made while
    // hidden must not add a third.
    EXPECT_EQ(output.TimesOf("OnTheRoadDiesel").size(), 2u) << "a hidden truck starts no sound";
    view->SetActive(true);
    truck->StartDrivingAnimation();
    const AudioManager::SoundHandle third = view->EngineSound();
    ASSERT_TRUE(audio->IsPlaying(third));
    // The view must not be used after this, so the checks below rely on the handle copied earlier
    // and on the audio manager. A source still held by the truck would leave the pooled count
    // below the total.
    view->Destroy();
    EXPECT_FALSE(audio->IsPlaying(third));
    EXPECT_EQ(audio->PooledSourceCount(), audio->SourceCount()) << "every source is back in the pool";
}

TEST_F(TruckViewTest, HornAndBumpsFollowTheSeededGenerator) {
    struct Case {
        VehicleSoundOnTheRoad sound;
        bool honks;
    };
    for (const Case& test : {Case{VehicleSoundOnTheRoad::Diesel, true}, Case{VehicleSoundOnTheRoad::Horse, false}}) {
        SCOPED_TRACE(std::string(truck->EngineSoundName()));
        truck->vehicleSoundOnTheRoad = test.sound;
        // Each case starts from the same seed and an empty list of sounds, so the second does not
        // depend on how many draws or clips the first used.
        random.Seed(SEED);
        output.played.clear();
        std::vector<double> bumps;
        // Declared after the vector it fills, so it disconnects before that vector is destroyed at
        // the end of each pass. A connection left over would write into a dead vector during the
        // next case.
        const Engine::ScopedConnection bumpLink =
            view->VehicleAnimator()->onStateEntered.Add([&](const std::string& state) {
                if (state == "Bump") {
                    bumps.push_back(scene.Clock().Time());
                }
            });
        // The clock keeps running from one case to the next, so times are compared relative to
        // this start.
        const double start = scene.Clock().Time();
        truck->StartDrivingAnimation();
        Run(120);
        truck->StopDrivingAnimation();

        // The same rules, replayed: a bump every 10 to 19 whole seconds, a chance to honk every 5; when both are
        // due together the bump routine, started first, draws first.
        Engine::Random twin(SEED);
        std::vector<double> expectedBumps;
        std::vector<double> expectedHorns;
        double nextBump = twin.Range(10, 20);
        double nextHorn = TruckView::HORN_WAIT_TIME;
        while (std::min(nextBump, nextHorn) <= 120) {
            // The tie goes to the bump, since both routines share one sequence and the order of
            // draws decides every later value. If the first bump falls at 10, the horn draws at 5,
            // then at 10 the bump draws its next interval before the horn draws its chance.
            if (nextBump <= nextHorn) {
                expectedBumps.push_back(nextBump);
                nextBump += twin.Range(10, 20);
            } else {
                // The draw stands first in the condition so that it happens even for a sound that
                // never honks. With the operands swapped, the horse case would skip draws and its
                // expected bumps would drift from the real ones.
                if (twin.Value() <= TruckView::HORN_PROBABILITY_THRESHOLD && test.honks) {
                    expectedHorns.push_back(nextHorn);
                }
                // The next chance comes one wait later whether or not the horn sounded.
                nextHorn += TruckView::HORN_WAIT_TIME;
            }
        }
        std::vector<double> horns;
        for (double time : output.TimesOf("TruckHorn")) {
            horns.push_back(time - start);
        }
        // Exact comparison of doubles works because the frames are half seconds and the horn is
        // due on whole seconds, all of which binary represents exactly.
        EXPECT_EQ(horns, expectedHorns);
        if (test.honks) {
            EXPECT_FALSE(expectedHorns.empty()) << "the seed should honk at least once in two minutes";
        }
        // Must stop the test on a mismatch, because the loop below indexes both lists with the
        // same counter.
        ASSERT_EQ(bumps.size(), expectedBumps.size());
        for (std::size_t i = 0; i < bumps.size(); ++i) {
            // The animator takes the trigger on the frame it is set or the next one.
            EXPECT_GE(bumps[i] - start, expectedBumps[i]);
            // The tolerance of 0.5 is one frame of Run.
            EXPECT_LE(bumps[i] - start, expectedBumps[i] + 0.5);
        }
    }
}

TEST_F(TruckViewTest, PaintIsSavedAsRgbaHexAndAColourWithoutAlphaAsEightZeros) {
    struct Case {
        Engine::Color color;
        const char* saved;
    };
    // The last case has an alpha of 0.001, which is 0.255 on a scale of 255 and rounds to a zero
    // byte. The red is then dropped as well: the text is eight zeros and not FF000000.
    const Case cases[] = {
        {Engine::Color::FromBytes(0xFF, 0x00, 0x00), "FF0000FF"},
        {Engine::Color::FromBytes(0x33, 0x66, 0x99, 0x80), "33669980"},
        {Engine::Color{1, 1, 1, 0}, "00000000"},
        {Engine::Color{1, 0, 0, 0.001f}, "00000000"}, // saves with no alpha at all
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.saved);
        truck->SetBodyPartColor(test.color, PaintableBodyPart::Part2);
        EXPECT_EQ(record.color2, test.saved);
        // The material keeps the colour exactly as given, including the tiny alpha that is lost in
        // the saved text.
        EXPECT_EQ(view->BodyMaterial().GetColor("_Color2"), test.color);
    }

    // At the next load a saved transparent colour is a transparent paint: the body shows its own colour there.
    // An unreadable text and a missing one leave the authored colour.
    record.color1 = "00000000";
    // Overwrites what the loop above saved, so that the load meets three different situations: a
    // transparent colour, a text that does not parse and no value at all.
    record.color2 = "not a colour";
    record.color3.reset();
    truck->Load(record);
    EXPECT_EQ(truck->bodyColors[0], Engine::Color::Clear());
    EXPECT_EQ(view->BodyMaterial().GetColor("_Color1"), Engine::Color::Clear());
    // Regions are numbered from one like the colour properties, while the colour arrays start at
    // zero, so region 1 belongs to index 0. Comparing hex texts ignores differences smaller than
    // one byte step.
    EXPECT_EQ(view->BodyMaterial().RegionColor(1).ToHexRgba(), truck->defaultColors[0].ToHexRgba());
    EXPECT_EQ(truck->bodyColors[1], truck->defaultColors[1]);
    EXPECT_EQ(truck->bodyColors[2], truck->defaultColors[2]);
    EXPECT_EQ(record.color2, "not a colour") << "what cannot be read is kept as it was";

    // The trailers wear the truck's paint.
    truck->SetBodyPartColor(Engine::Color::FromBytes(0x11, 0x22, 0x33), PaintableBodyPart::Part3);
    // Compares addresses, not colours: truck and trailer share one material object, so a single
    // paint change reaches both. The trailer looked at is not even equipped.
    EXPECT_EQ(&view->TrailerView(*truck->trailers.back())->BodyMaterial(), &view->BodyMaterial());
    view->SetDefaultBodyMaterial();
    EXPECT_EQ(view->BodyMaterial().GetColor("_Color3"), truck->defaultColors[2]);
}

TEST_F(TruckViewTest, TheOverlayIsLaidOnTheBodyAndSavedButALoadDoesNotPutTheSavedOneBack) {
    // The overlay is compared by address, so its pixels do not matter. It is taken off the body
    // again before this local texture goes out of scope, while the view lives on until the fixture
    // is torn down.
    const Engine::Texture decal(2, 2, 0xFFFFFFFFu);
    truck->SetOverlayTexture(&decal, "stripes");
    EXPECT_EQ(record.selectedTexture, "stripes");
    EXPECT_EQ(view->BodyMaterial().GetTexture(Engine::PaintMaterial::OVERLAY_TEXTURE), &decal);
    EXPECT_EQ(view->TrailerView(*truck->trailers.front())->BodyMaterial().Overlay(), &decal);

    truck->SetOverlayTexture(nullptr, "");
    EXPECT_EQ(record.selectedTexture, "");
    EXPECT_EQ(view->BodyMaterial().Overlay(), nullptr);

    // Only the paint screen puts a saved overlay on the body.
    record.selectedTexture = "stripes";
    truck->Load(record);
    EXPECT_EQ(view->BodyMaterial().Overlay(), nullptr);
    EXPECT_EQ(record.selectedTexture, "stripes") << "the saved choice is kept";
}

TEST_F(TruckViewTest, OrientationMirrorsTheTruckAndKeepsTheDriverWhereItSits) {
    Engine::Node& driver = *view->Driver();
    const float width = driver.Size().x;
    // Read before any turn, so it is the place the driver was built with and the reference for all
    // the steps.
    const float seat = driver.Rect().anchoredPosition.x;
    struct Step {
        bool lookToLeft;
        float scale;
        float x;
    };
    // Turning right twice is turning right once; turning back puts the driver on its seat again.
    const Step steps[] = {{false, -1, width - seat}, {false, -1, width - seat}, {true, 1, seat}, {true, 1, seat}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.lookToLeft ? "left" : "right");
        truck->SetTruckOrientation(step.lookToLeft);
        EXPECT_EQ(view->DriverContainer()->Rect().scale.x, step.scale);
        // The driver is flipped along with its container, and the two negative scales cancel out,
        // so the driver itself is not drawn mirrored.
        EXPECT_EQ(driver.Rect().scale.x, step.scale);
        EXPECT_FLOAT_EQ(driver.Rect().anchoredPosition.x, step.x);
    }

    // Facing right, the truck's nose (its left side as drawn) is on the right of the screen, and the driver sits
    // where its seat went: mirrored around the truck's middle.
    scene.Step(0);
    // Measured while the truck faces left, which is how the last step above leaves it.
    const Engine::FloatRect seatLeft = driver.WorldRect();
    truck->SetTruckOrientation(false);
    scene.Step(0);
    const float middle = view->WorldCenter().x;
    // The point half a width left of the body's centre, in the body's own coordinates; the
    // mirroring carries it to the right on screen.
    const Engine::Vector2 nose = view->Body()->LocalToWorld({-view->Body()->Size().x / 2, 0});
    EXPECT_GT(nose.x, middle);
    const Engine::FloatRect seatRight = driver.WorldRect();
    // The driver's right edge must now be as far right of the middle as its left edge was left of
    // it. With the middle at 100 and the old left edge at 30, the new right edge belongs at 170.
    EXPECT_FLOAT_EQ(seatRight.x + seatRight.width - middle, middle - seatLeft.x);
    EXPECT_FLOAT_EQ(seatRight.y, seatLeft.y);

    // A driver a screen borrowed comes back into its container.
    driver.SetParent(scene.Canvas());
    truck->ReturnDriver();
    EXPECT_EQ(driver.Parent(), view->DriverContainer());
}

TEST_F(TruckViewTest, TogglingTheHoldTwiceRestoresTheOrderAtCreation) {
    // A full copy of the order, so the final comparison covers every child of the rig and not just
    // the hold and the body.
    const std::vector<std::string> created = RigOrder();
    const int holdPlace = view->CargoHold()->SiblingIndex();
    ASSERT_LT(holdPlace, view->Body()->SiblingIndex()) << "the hold starts behind the body";

    truck->ToggleCargoHold();
    EXPECT_TRUE(view->IsCargoHoldActive());
    EXPECT_TRUE(view->CargoHold()->ActiveSelf());
    EXPECT_EQ(view->Body()->SiblingIndex(), holdPlace) << "the body takes the hold's place";
    EXPECT_GT(view->CargoHold()->SiblingIndex(), view->Body()->SiblingIndex());
    // No trailer is equipped in this test, so this shows that the toggle reaches all trailers,
    // hidden ones included.
    for (const auto& trailer : truck->trailers) {
        EXPECT_TRUE(view->TrailerView(*trailer)->IsCargoHoldActive()) << trailer->uid;
    }

    view->DriverContainer()->MoveToFirst(); // whatever moved meanwhile goes back too
    truck->ToggleCargoHold();
    EXPECT_FALSE(view->CargoHold()->ActiveSelf());
    EXPECT_EQ(RigOrder(), created);
    for (const auto& trailer : truck->trailers) {
        EXPECT_FALSE(view->TrailerView(*trailer)->IsCargoHoldActive()) << trailer->uid;
    }
}

TEST_F(TruckViewTest, EquippingATrailerHidesTheOldOneAndShowsTheNew) {
    Vehicle& shortBed = *truck->trailers[0];
    Vehicle& longBed = *truck->trailers[1];
    struct Step {
        Vehicle* equip;
        bool shortShown;
        bool longShown;
    };
    // Each step starts from the state the previous one left, so the second also proves that the
    // short bed is hidden again. Equipping null removes the trailer and still reports success.
    const Step steps[] = {{&shortBed, true, false}, {&longBed, false, true}, {nullptr, false, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.equip != nullptr ? step.equip->uid : "none");
        ASSERT_TRUE(truck->EquipTrailer(step.equip));
        EXPECT_EQ(view->TrailerView(shortBed)->ActiveSelf(), step.shortShown);
        EXPECT_EQ(view->TrailerView(longBed)->ActiveSelf(), step.longShown);
    }
}

TEST(VehicleRarityTest, RarityColours) {
    struct Case {
        VehicleRarity rarity;
        const char* color;
    };
    // The last value, 9, is outside the named rarities and must fall back to the same black as
    // Common.
    const Case cases[] = {{VehicleRarity::Common, "000000FF"},
                          {VehicleRarity::Rare, "005EEAFF"},
                          {VehicleRarity::Epic, "FF0BFCFF"},
                          {VehicleRarity::Legendary, "FFCF0DFF"},
                          {static_cast<VehicleRarity>(9), "000000FF"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.color);
        Vehicle vehicle;
        vehicle.rarity = test.rarity;
        EXPECT_EQ(vehicle.GetRarityColor().ToHexRgba(), test.color);
    }
}

} // namespace
