// The authored truck pictures: every truck and trailer of the catalogue as its display object, checked for what
// the views rely on and drawn side by side for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/PaintedImage.h"
#include "engine/render/SpriteSheet.h"
#include "engine/scene/Canvas.h"
#include "fleet/FleetTestSupport.h"
#include "fleet/Truck.h"
#include "fleet/TruckCatalog.h"
#include "fleet/TruckData.h"
#include "fleet/TruckView.h"
#include "support/HeadlessScene.h"
#include "world/Cargo.h"
#include "world/CargoView.h"
#include "world/NamedData.h"
#include "world/WorldContent.h"

using namespace Kivvy;

namespace {

// A second colour set, far from every authored one, so both sets show each region apart.
const std::array<Engine::Color, 3> SECOND_COLORS{Engine::Color::FromBytes(0x5C, 0x94, 0xCC),
                                                 Engine::Color::FromBytes(0xF5, 0xC3, 0x31),
                                                 Engine::Color::FromBytes(0xB4, 0x41, 0x2E)};

// Holds live trucks made from the authored catalogue, a blank record for each of them, and a
// headless scene to show them in. A test first places views with Lineup or its own helper, then
// changes the trucks, and calls Save after each change it wants pictured.
class TruckArtTest : public testing::Test {
protected:
    void SetUp() override {
        KivvyTest::LoadAuthoredTrucks(world, catalog);
        ASSERT_NE(catalog, nullptr);
        trucks = catalog->CreateTrucks();
        // Record i belongs to truck i. The vector gets its full size here and does not grow later,
        // so the references handed to Load stay valid for the whole test.
        records.resize(trucks.size());
    }

    // Every truck's view on a sky backdrop, in rows of `columns` cells; the view stands on its cell's floor.
    std::vector<TruckView*> Lineup(int columns, float cellWidth, float cellHeight) {
        // Added before the trucks, because later siblings are drawn over earlier ones.
        auto& backdrop = scene.Canvas().AddChild<Engine::Image>("Backdrop");
        backdrop.Rect().Stretch();
        backdrop.SetColor(scene.Assets().Colors().Get("sky_light"));
        std::vector<TruckView*> views;
        for (std::size_t i = 0; i < trucks.size(); ++i) {
            auto& view =
                scene.Canvas().AddChild<TruckView>(*trucks[i], &scene.Assets(), random, nullptr, trucks[i]->uid);
            trucks[i]->Load(records[i]);
            (void)trucks[i]->EquipTrailer(nullptr); // the lineup shows the trucks alone
            // Cells fill from left to right, then downwards. With 4 columns, truck 5 falls in
            // column 1 of row 1.
            const int column = static_cast<int>(i) % columns;
            const int row = static_cast<int>(i) / columns;
            view.Rect().anchorMin = view.Rect().anchorMax = {0, 1};
            // Measured from the canvas's top left corner, so y is negative going down. For truck 5
            // in cells of 80 by 36, x is 80 * 1.5 = 120 and y is -36 * 2 + 1 = -71.
            view.Rect().anchoredPosition = {cellWidth * (static_cast<float>(column) + 0.5f),
                                            -cellHeight * static_cast<float>(row + 1) + 1};
            views.push_back(&view);
        }
        return views;
    }

    // A job in every slot of the truck and its equipped trailer, each with a picture of its kind, shown on its
    // slot; each picture must stand on its own slot's anchor.
    void LoadEverySlot(Truck& truck) {
        // Indexed by the number of the cargo type, so the order must follow that enum, and a new
        // cargo type needs a picture here.
        static constexpr const char* PICTURES[] = {"cargo/crates/wooden_crate", "cargo/animals/cattle",
                                                   "cargo/frozen_goods/ice_cream", "cargo/super_heavy_loads/excavator",
                                                   "cargo/liquids/milk"};
        for (CargoHolder& holder : truck.AllCargoHolders()) {
            // Allocated singly, so the address given to the Cargo stays good when the vector
            // grows.
            auto& entry = *entries.emplace_back(std::make_unique<NamedSprite>());
            entry.sprite = PICTURES[static_cast<int>(holder.cargoType)];
            CargoData record;
            record.cargoType = holder.cargoType;
            auto& job = *jobs.emplace_back(std::make_unique<Cargo>(record, &entry));
            // A failed ASSERT leaves only this helper; the calling test carries on with its next
            // statement.
            ASSERT_TRUE(truck.LoadCargo(job));
        }
        // Called once after the last load, so that the loop below can compare the parent of each
        // job's view with the anchor of the slot holding it.
        truck.ReparentAllCargo();
        SCOPED_TRACE(truck.uid);
        for (const CargoHolder& holder : truck.AllCargoHolders()) {
            ASSERT_NE(holder.cargo->view.Get(), nullptr);
            EXPECT_EQ(holder.cargo->view->Parent(), holder.cargoHolder.Get());
        }
    }

    // Steps the scene in any case, so pending changes take effect even when no picture is wanted.
    // A file is written only if KIVVY_SCREENSHOTS names a folder, and only then can a failed save
    // fail the test.
    void Save(const char* file) {
        scene.Step();
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            EXPECT_TRUE(scene.SaveScreenshot(std::filesystem::path(folder) / file));
        }
    }

    // Members are destroyed from the last to the first. The scene with its views therefore goes
    // before the jobs, records and trucks those views show, and the catalogue and the world go
    // last. Keep that order when adding a member.
    std::unique_ptr<WorldContent> world;
    std::unique_ptr<TruckCatalog> catalog;
    std::vector<std::unique_ptr<Truck>> trucks;
    std::vector<TruckData> records;
    std::vector<std::unique_ptr<NamedSprite>> entries; // before the jobs, which show them
    std::vector<std::unique_ptr<Cargo>> jobs;
    Engine::Random random{3};
    KivvyTest::HeadlessScene scene;
};

TEST_F(TruckArtTest, EveryBodyHasItsPaintRegionsAndTurningWheels) {
    const Engine::Assets& assets = KivvyTest::TestAssets();
    std::vector<const Vehicle*> vehicles;
    std::set<std::string> trailerUids;
    for (const auto& truck : trucks) {
        vehicles.push_back(truck.get());
        for (const auto& trailer : truck->trailers) {
            // Several trucks can carry a trailer of the same uid; insert reports true only for the
            // first, so its picture is scanned once.
            if (trailerUids.insert(trailer->uid).second) {
                vehicles.push_back(trailer.get());
            }
        }
    }
    for (const Vehicle* vehicle : vehicles) {
        SCOPED_TRACE(vehicle->uid);
        const Engine::Sprite* sprite = assets.Sprites().Find(vehicle->sprite);
        ASSERT_NE(sprite, nullptr);
        std::set<int> regions;
        for (int y = 0; y < sprite->Height(); ++y) {
            for (int x = 0; x < sprite->Width(); ++x) {
                // PaintRegionAt counts from the sheet's corner, so the sprite's own offset on the
                // sheet is added to x and y.
                regions.insert(sprite->sheet->PaintRegionAt(sprite->source.x + x, sprite->source.y + y));
            }
        }
        // The sets must be equal, so a missing region fails and so does a region number beyond 3.
        EXPECT_EQ(regions, (std::set<int>{0, 1, 2, 3})) << "every paint region shows, and plain pixels too";
        // A wheel may be marked by a point of any of three names, so their counts are added: one
        // "wheel" and one "spoke" make the two that a truck needs.
        const std::size_t wheels = sprite->PointsNamed("wheel").size() + sprite->PointsNamed("hub").size() +
                                   sprite->PointsNamed("spoke").size();
        const bool isTruck = dynamic_cast<const Truck*>(vehicle) != nullptr;
        EXPECT_GE(wheels, isTruck ? 2u : 1u) << "a truck stands on two axles, a trailer on one at least";
    }
    for (const char* name : {"trucks/wheel_", "trucks/hub_", "trucks/spoke_"}) {
        for (int frame = 0; frame < VehicleView::WHEEL_FRAME_COUNT; ++frame) {
            EXPECT_NE(assets.Sprites().Find(name + std::to_string(frame)), nullptr) << name << frame;
        }
    }
    for (const char* name : {"trucks/refuel_oil", "trucks/refuel_electric", "trucks/refuel_horses"}) {
        EXPECT_NE(assets.Sprites().Find(name), nullptr) << name;
    }
}

// Where the cargo and the driver show must be on the drawn vehicle: every slot's anchor and every cab window lie
// inside their picture.
TEST_F(TruckArtTest, EveryCargoSlotAndCabWindowLiesOnItsPicture) {
    const Engine::Assets& assets = KivvyTest::TestAssets();
    // Points on the far edge count as inside, since a window's far corner is x + width. In a
    // picture 40 wide, a window at x 33 with width 7 ends at 40 and passes.
    const auto inside = [](const Engine::Sprite& picture, Engine::Vector2Int point) {
        return point.x >= 0 && point.y >= 0 && point.x <= picture.Width() && point.y <= picture.Height();
    };
    std::set<std::string> checked;
    const auto checkHolders = [&](const Vehicle& vehicle) {
        // A trailer shared by several trucks is checked only the first time its uid turns up.
        if (!checked.insert(vehicle.uid).second) {
            return;
        }
        SCOPED_TRACE(vehicle.uid);
        const Engine::Sprite* picture = assets.Sprites().Find(vehicle.sprite);
        ASSERT_NE(picture, nullptr);
        for (std::size_t i = 0; i < vehicle.cargoHolders.size(); ++i) {
            SCOPED_TRACE("holder " + std::to_string(i));
            const auto& at = vehicle.cargoHolders[i].anchorPixel;
            ASSERT_TRUE(at.has_value()) << "every slot shows its cargo somewhere";
            EXPECT_TRUE(inside(*picture, *at)) << at->x << "," << at->y;
        }
    };
    for (const auto& truck : trucks) {
        checkHolders(*truck);
        for (const auto& trailer : truck->trailers) {
            checkHolders(*trailer);
        }
        SCOPED_TRACE(truck->uid);
        const Engine::Sprite* picture = assets.Sprites().Find(truck->sprite);
        ASSERT_NE(picture, nullptr);
        const Engine::IntRect window = truck->driverWindow;
        // Needed beside the corner checks: an empty window at 0, 0 has both corners inside the
        // picture and would pass them.
        EXPECT_FALSE(window.Empty()) << "a cab window";
        EXPECT_TRUE(inside(*picture, {window.x, window.y}) &&
                    inside(*picture, {window.x + window.width, window.y + window.height}));
    }
}

// Every truck and trailer with a job in every slot and its driver in the cab, its hold as authored and then
// toggled; each job's picture stands on its own slot, and shows exactly while the hold does.
TEST_F(TruckArtTest, EveryVehicleCarriesItsCargoOnItsSlotsAndItsDriverInTheCab) {
    const std::vector<TruckView*> views = Lineup(4, 80, 36);
    for (const auto& truck : trucks) {
        LoadEverySlot(*truck);
    }
    Save("trucks_cargo_authored_hold.png");
    for (const auto& truck : trucks) {
        truck->ToggleCargoHold();
        SCOPED_TRACE(truck->uid);
        const bool holdShown = truck->View()->IsCargoHoldActive();
        // After one toggle the view must show the opposite of isCargoHoldActive. Where that flag
        // is true, the hold ends up hidden, and the jobs' pictures must be inactive along with it.
        EXPECT_EQ(holdShown, !truck->isCargoHoldActive);
        for (const Cargo* job : truck->AllCargo()) {
            EXPECT_EQ(job->view->ActiveInHierarchy(), holdShown);
        }
    }
    Save("trucks_cargo_toggled_hold.png");
    for (TruckView* view : views) {
        SCOPED_TRACE(view->Name());
        ASSERT_NE(view->DriverContainer(), nullptr);
        EXPECT_EQ(view->Driver()->Parent(), view->DriverContainer());
        EXPECT_GT(view->DriverContainer()->SiblingIndex(), view->Body()->SiblingIndex()) << "the cab's driver shows";
    }
}

TEST_F(TruckArtTest, EveryTruckSideBySideInTwoColourSets) {
    const std::vector<TruckView*> views = Lineup(4, 80, 36);
    Save("trucks_authored_colours.png");
    for (const auto& truck : trucks) {
        for (int part = 1; part <= 3; ++part) {
            // Body parts are numbered from 1 and the colours from 0, so part 3 takes
            // SECOND_COLORS[2].
            truck->SetBodyPartColor(SECOND_COLORS[static_cast<std::size_t>(part - 1)],
                                    static_cast<PaintableBodyPart>(part));
        }
    }
    Save("trucks_second_colours.png");
    // As the road screen shows a truck heading east.
    for (const auto& truck : trucks) {
        truck->SetTruckOrientation(false);
    }
    Save("trucks_facing_right.png");
    for (TruckView* view : views) {
        SCOPED_TRACE(view->Name());
        const Engine::Texture& pixels = view->Body()->Composed();
        EXPECT_FALSE(pixels.Empty());
    }
}

TEST_F(TruckArtTest, EveryTrailerHitchedToATruckThatTowsItAndTheThreeRefuelVehicles) {
    auto& backdrop = scene.Canvas().AddChild<Engine::Image>("Backdrop");
    backdrop.Rect().Stretch();
    backdrop.SetColor(scene.Assets().Colors().Get("sky_light"));
    // Finds the truck by uid, gives it a view, loads its record and stands it on `floor`, measured
    // down from the top of the canvas. Half the view's width is added to x so that `left` means
    // its left edge: left 36 and a width of 50 give 61.
    const auto place = [&](std::string_view uid, float left, float floor) -> Truck& {
        for (std::size_t i = 0; i < trucks.size(); ++i) {
            if (trucks[i]->uid == uid) {
                auto& view =
                    scene.Canvas().AddChild<TruckView>(*trucks[i], &scene.Assets(), random, nullptr, trucks[i]->uid);
                trucks[i]->Load(records[i]);
                view.Rect().anchorMin = view.Rect().anchorMax = {0, 1};
                view.Rect().anchoredPosition = {left + view.Size().x / 2, -floor};
                return *trucks[i];
            }
        }
        // The return type is a reference, so an unknown uid records a failure and hands back the
        // first truck to let the test go on.
        ADD_FAILURE() << "no truck " << uid;
        return *trucks.front();
    };
    struct Rig {
        const char* truck;
        const char* trailer;
    };
    // Each pair needs a truck whose own list holds that trailer. No truck appears twice here or in
    // the refuelling row, so none is placed twice. A trailer added to the catalogue needs a rig
    // too, or the count after the loop fails.
    const Rig rigs[] = {{"rattler", "flatbed_short"}, {"mule", "flatbed_long"}, {"haybale", "stock_short"},
                        {"bison", "stock_long"},      {"glacier", "reefer"},    {"gulper", "tanker_short"},
                        {"goliath", "tanker_long"},   {"dustdevil", "lowboy"}};
    std::set<std::string> shown;
    for (std::size_t i = 0; i < std::size(rigs); ++i) {
        SCOPED_TRACE(rigs[i].trailer);
        // Two rigs to a row: number 5 gets left 4 + 160 = 164 and floor 34 * 3 = 102. The last row
        // stands at 136, above the refuelling row at 176.
        Truck& truck = place(rigs[i].truck, 4 + 160 * static_cast<float>(i % 2), 34 * static_cast<float>(i / 2 + 1));
        Vehicle* trailer = nullptr;
        for (const auto& each : truck.trailers) {
            trailer = each->uid == rigs[i].trailer ? each.get() : trailer;
        }
        ASSERT_NE(trailer, nullptr);
        ASSERT_TRUE(truck.EquipTrailer(trailer));
        LoadEverySlot(truck);
        shown.insert(trailer->uid);
        // The world rectangles are read only after this step, so that they reflect the trailer
        // just hitched.
        scene.Step(0);
        // The trailer's hitch meets the truck's back: they overlap by at most one art pixel.
        const float gap =
            trailer->view->WorldRect().x - (truck.View()->WorldRect().x + truck.View()->WorldRect().width);
        // Zero means the two just touch and a negative gap is an overlap. With the truck's right
        // edge at 216, a trailer starting at 212 gives -4 and passes; one at 217 would leave a
        // visible slit and fail.
        EXPECT_LE(gap, 0);
        EXPECT_GE(gap, -4);
    }
    EXPECT_EQ(shown.size(), catalog->trailers.size()) << "every trailer of the catalogue is shown";

    // Refuelling in a city, one truck of each fuelling kind.
    float left = 36;
    for (const char* uid : {"frostbite", "sprout", "stagecoach"}) {
        SCOPED_TRACE(uid);
        Truck& truck = place(uid, left, 176);
        truck.truckData->owned = true;
        // Half the range leaves the tank neither full nor empty, so stopping has something to
        // refill and the refuel vehicle must appear.
        truck.truckData->routeRange = truck.Range() / 2;
        truck.StopDrivingAnimation();
        EXPECT_TRUE(truck.View()->RefuelVehicle()->ActiveSelf());
        // The extra 40 leaves room between neighbours for the refuel vehicle: a view 60 wide moves
        // the next truck from 36 to 136.
        left += truck.View()->Size().x + 40;
    }
    Save("trucks_trailers_refuel.png");
    // Runs over the whole catalogue, so the hold is also toggled on trucks that were given no view
    // in this test.
    for (const auto& truck : trucks) {
        truck->ToggleCargoHold();
    }
    Save("trucks_trailers_toggled_hold.png");
}

} // namespace
