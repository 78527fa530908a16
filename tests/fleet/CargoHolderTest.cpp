/*
 * Checks how a truck and its equipped trailer hold jobs in slots that each take one kind of cargo.
 * The fixture owns the jobs and the truck's slots merely refer to them, so a job can vanish while
 * it is aboard and its slot then reads as empty. Loading looks for a free slot of the job's kind,
 * the truck's own before the trailer's, and unloading moves later jobs forward. Delivery is a
 * sequence that does its work while it is being read, so the tests look at the truck before,
 * during and after the loop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fleet/FleetTestSupport.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/Vehicle.h"
#include "engine/scene/Node.h"
#include "world/Cargo.h"
#include "world/CargoView.h"
#include "world/CityData.h"

using namespace Kivvy;
using KivvyTest::MakeTrailer;
using KivvyTest::MakeTruck;
using KivvyTest::RecordingFleetDialogs;

namespace {

// The slot order that the expected lists rely on is: 0 and 1 are the truck's own crates, 2 and 3
// the trailer's crates, 4 the trailer's animal slot.
class CargoHolderTest : public testing::Test {
protected:
    CargoHolderTest() {
        sanDiego.name = "San Diego";
        losAngeles.name = "Los Angeles";
        fresno.name = "Fresno";
        truck = MakeTruck("truck", VehicleRarity::Common, {CargoType::Crate, CargoType::Crate});
        // The trailer joins the list before Load runs, because the record names it as the equipped
        // one and the load has to find it by that name.
        truck->trailers.push_back(MakeTrailer("trailer", {CargoType::Crate, CargoType::Crate, CargoType::Animal}));
        record.owned = true;
        record.equippedTrailer = "trailer";
        truck->Load(record);
    }

    // Creates a job without loading it. Its id is the number of jobs made before it, so jobs[n]
    // has id n, and a job that is later refused still uses up an id. The returned reference
    // survives growth of the vector because the jobs are held by pointer.
    Cargo& Job(CargoType type, CityData& end, CityData* start = nullptr) {
        CargoData data;
        data.cargoType = type;
        data.startCity = start != nullptr ? start : &sanDiego;
        data.endCity = &end;
        data.cargoId = static_cast<int>(jobs.size());
        jobs.push_back(std::make_unique<Cargo>(data, nullptr));
        return *jobs.back();
    }

    // Job ids slot by slot, -1 for an empty slot.
    std::vector<int> Slots() {
        std::vector<int> ids;
        for (const CargoHolder& holder : truck->AllCargoHolders()) {
            ids.push_back(holder.cargo ? holder.cargo->cargoData.cargoId : -1);
        }
        return ids;
    }

    CityData sanDiego;
    CityData losAngeles;
    CityData fresno;
    // Declared before the truck, so on teardown the truck goes first, while the jobs its slots
    // refer to still exist.
    std::vector<std::unique_ptr<Cargo>> jobs;
    std::unique_ptr<Truck> truck;
    // Stays tied to the truck after Load: equipping or removing a trailer is written back here,
    // which the trailer test reads.
    TruckData record;
};

TEST_F(CargoHolderTest, ReparentAllCargoShowsEachJobInItsFreeAnchoredSlotOnce) {
    Engine::Node holders("Holders");
    std::vector<Engine::Node*> anchors;
    // The entries give access to the truck's real slots, so an anchor set through this list is
    // seen by ReparentAllCargo.
    CargoHolderList slots = truck->AllCargoHolders();
    for (std::size_t i = 0; i < 3; ++i) { // the last slots have no anchor
        anchors.push_back(&holders.AddChild<Engine::Node>("Slot" + std::to_string(i)));
        slots[i].cargoHolder = Engine::Weak<Engine::Node>(anchors.back());
    }
    Cargo& first = Job(CargoType::Crate, losAngeles);
    Cargo& second = Job(CargoType::Crate, losAngeles);
    // The sole animal slot is the last one, index 4, which got no anchor; this job is therefore
    // aboard but has nowhere to be shown.
    Cargo& unanchored = Job(CargoType::Animal, losAngeles);
    ASSERT_TRUE(truck->LoadCargo(first));
    ASSERT_TRUE(truck->LoadCargo(second));
    ASSERT_TRUE(truck->LoadCargo(unanchored));
    // Something already stands in the second slot: it is left alone.
    anchors[1]->AddChild<Engine::Node>("Taken");

    // The three jobs cover the three outcomes: slot 0 is anchored and free and gets a view, slot 1
    // is occupied, slot 4 has no anchor. The latter two jobs get no view at all rather than a
    // hidden one.
    truck->ReparentAllCargo();
    ASSERT_NE(first.view.Get(), nullptr);
    EXPECT_EQ(first.view->Parent(), anchors[0]);
    EXPECT_EQ(first.view->Rect().anchoredPosition, (Engine::Vector2{0, 0}));
    EXPECT_TRUE(first.view->ActiveSelf());
    EXPECT_EQ(second.view.Get(), nullptr);
    EXPECT_EQ(unanchored.view.Get(), nullptr);

    // Handing the view back and re-anchoring moves the same view, never a second one.
    Engine::Node hidden("Hidden");
    CargoView* view = first.view.Get();
    first.ReturnView(&hidden);
    EXPECT_EQ(view->Parent(), &hidden);
    truck->ReparentAllCargo();
    EXPECT_EQ(first.view.Get(), view);
    EXPECT_EQ(view->Parent(), anchors[0]);
    EXPECT_EQ(anchors[0]->ChildCount(), 1u);
}

} // namespace

TEST_F(CargoHolderTest, TheTrucksOwnSlotsFillBeforeItsTrailersAndAFullKindRefuses) {
    EXPECT_EQ(truck->GetCargoCapacity(CargoType::Crate), 4);
    EXPECT_EQ(truck->GetCargoCapacity(CargoType::Animal), 1);
    // The truck's own two crate slots take jobs 0 and 1, so job 2 spills over into the trailer's
    // first crate slot.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(truck->LoadCargo(Job(CargoType::Crate, losAngeles)));
    }
    EXPECT_EQ(Slots(), (std::vector<int>{0, 1, 2, -1, -1}));
    EXPECT_EQ(jobs[2]->cargoData.vehicleId, "truck") << "a trailer slot still counts as the truck's";
    EXPECT_EQ(truck->GetLoadedCargoCount(CargoType::Crate), 3);

    ASSERT_TRUE(truck->LoadCargo(Job(CargoType::Crate, losAngeles)));
    Cargo& extra = Job(CargoType::Crate, losAngeles);
    EXPECT_FALSE(truck->LoadCargo(extra)) << "every crate slot is taken";
    // A refused job keeps an unset vehicle id. That differs from a job that was aboard and was
    // unloaded, whose id becomes an empty string.
    EXPECT_FALSE(extra.cargoData.vehicleId.has_value());
    EXPECT_FALSE(truck->LoadCargo(Job(CargoType::Liquid, losAngeles))) << "no slot of that kind";
    EXPECT_FALSE(truck->LoadCargo(*jobs[0])) << "already aboard";
    ASSERT_TRUE(truck->LoadCargo(Job(CargoType::Animal, losAngeles)));
    // The animal has id 6 because the refused crate and the refused liquid used up ids 4 and 5.
    EXPECT_EQ(Slots(), (std::vector<int>{0, 1, 2, 3, 6}));
    // The format is loaded/capacity plus the kind's short name and a space, the last entry
    // included. Liquid is missing because neither truck nor trailer has a slot for it.
    EXPECT_EQ(truck->GetReadableHoldersInfo(), "4/4C 1/1A ");
    EXPECT_EQ(truck->AllCargo().size(), 5u);
    EXPECT_TRUE(truck->ContainsCargo(*jobs[6]));
    EXPECT_FALSE(truck->ContainsCargo(extra));
}

TEST_F(CargoHolderTest, UnloadingTheMiddleJobClosesTheGap) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(truck->LoadCargo(Job(CargoType::Crate, losAngeles)));
    }
    // Job 2 sits in a trailer slot at this point, so closing the gap moves it across the border
    // from the trailer to the truck.
    ASSERT_TRUE(truck->UnloadCargo(*jobs[1]));
    EXPECT_EQ(Slots(), (std::vector<int>{0, 2, -1, -1, -1})) << "the third crate moves into the second slot";
    EXPECT_EQ(jobs[1]->cargoData.vehicleId, "");
    EXPECT_EQ(jobs[2]->cargoData.vehicleId, "truck");
    EXPECT_FALSE(truck->UnloadCargo(*jobs[1])) << "not aboard any more";

    // A job destroyed elsewhere leaves its slot empty; compaction closes that gap too.
    jobs[0].reset();
    truck->CompactCargo();
    EXPECT_EQ(Slots(), (std::vector<int>{2, -1, -1, -1, -1}));
}

TEST_F(CargoHolderTest, ATrailerThatCarriesAJobCannotBeTakenOff) {
    RecordingFleetDialogs dialogs;
    truck->SetDialogs(&dialogs);
    truck->trailers.push_back(MakeTrailer("spare", {CargoType::Liquid}));
    // The truck itself has no animal slot, so this job is certain to ride in the trailer and block
    // its removal.
    ASSERT_TRUE(truck->LoadCargo(Job(CargoType::Animal, losAngeles)));
    Vehicle* trailer = truck->equippedTrailer;
    EXPECT_FALSE(truck->EquipTrailer(nullptr));
    EXPECT_FALSE(truck->EquipTrailer(truck->trailers[1].get()));
    // Both attempts, removing the trailer and swapping it for the spare, are refused with the same
    // message, hence two equal entries.
    EXPECT_EQ(dialogs.shown, std::vector<std::string>(2, "Unequip cargo: You must first remove all cargo from "
                                                         "currently selected trailer."));
    EXPECT_EQ(truck->equippedTrailer, trailer);
    EXPECT_EQ(record.equippedTrailer, "trailer");

    ASSERT_TRUE(truck->UnloadCargo(*jobs[0]));
    ASSERT_TRUE(truck->EquipTrailer(nullptr));
    EXPECT_EQ(record.equippedTrailer, std::nullopt);
    EXPECT_EQ(truck->AllCargoHolders().size(), 2u) << "the trailer's slots are gone";
    EXPECT_EQ(truck->GetCargoCapacity(CargoType::Animal), 0);
    EXPECT_EQ(truck->GetReadableHoldersInfo(), "0/2C ");
    EXPECT_FLOAT_EQ(truck->Weight(), 4.0f);
}

TEST_F(CargoHolderTest, DeliveryRaisesTheGenericThenTheKindsEventBeforeTheConsumerGetsTheJob) {
    std::vector<std::string> order;
    // The events belong to the class and not to one truck, so the connections must end with this
    // test; a listener left behind would write into a vector that is gone.
    Engine::ScopedConnection links[] = {
        Vehicle::onCargoDelivered.Add([&order] { order.push_back("delivered"); }),
        Vehicle::onCrateDelivered.Add([&order] { order.push_back("crate"); }),
        Vehicle::onAnimalDelivered.Add([&order] { order.push_back("animal"); }),
        Vehicle::onFrozenGoodsDelivered.Add([&order] { order.push_back("frozen"); }),
        Vehicle::onSuperHeavyDelivered.Add([&order] { order.push_back("heavy"); }),
        Vehicle::onLiquidDelivered.Add([&order] { order.push_back("liquid"); }),
    };
    truck->EquipTrailer(nullptr);
    // One slot per kind, with the trailer removed first, so jobs 0 to 4 sit in slots 0 to 4 and
    // the delivery order can be read off the ids.
    truck->cargoHolders = KivvyTest::Holders(
        {CargoType::Crate, CargoType::Animal, CargoType::Liquid, CargoType::FrozenGoods, CargoType::SuperHeavyLoad});
    ASSERT_TRUE(truck->LoadCargo(Job(CargoType::Crate, losAngeles)));
    ASSERT_TRUE(truck->LoadCargo(Job(CargoType::Animal, fresno)));
    ASSERT_TRUE(truck->LoadCargo(Job(CargoType::Liquid, losAngeles)));
    ASSERT_TRUE(truck->LoadCargo(Job(CargoType::FrozenGoods, losAngeles)));
    ASSERT_TRUE(truck->LoadCargo(Job(CargoType::SuperHeavyLoad, losAngeles)));

    CargoUnloading unloading = truck->UnloadCargoForCity(losAngeles);
    EXPECT_TRUE(order.empty()) << "nothing happens before the sequence is read";
    EXPECT_EQ(truck->AllCargo().size(), 5u);
    // Each step takes one job off the truck, raises the generic event, then the kind's event, and
    // then hands the job to this loop body. Job 0 thus gives "delivered", "crate", "pay 0" before
    // job 2 is touched.
    for (Cargo& job : unloading) {
        order.push_back("pay " + std::to_string(job.cargoData.cargoId));
        EXPECT_FALSE(truck->ContainsCargo(job)) << "taken off before it is handed over";
    }
    EXPECT_EQ(order, (std::vector<std::string>{"delivered", "crate", "pay 0", "delivered", "liquid", "pay 2",
                                               "delivered", "frozen", "pay 3", "delivered", "heavy", "pay 4"}));
    EXPECT_EQ(truck->AllCargo(), std::vector<Cargo*>{jobs[1].get()}) << "a job for another city stays";
    // UnloadCargo blanks the vehicle id, but a delivery keeps it, so the consumer can still tell
    // which truck brought the job.
    EXPECT_EQ(jobs[0]->cargoData.vehicleId, "truck") << "the id is left to the consumer";
}

TEST_F(CargoHolderTest, AJobDestroyedByADeliveryListenerIsNotHandedOver) {
    ASSERT_TRUE(truck->LoadCargo(Job(CargoType::Crate, losAngeles)));
    ASSERT_TRUE(truck->LoadCargo(Job(CargoType::Crate, losAngeles)));
    bool first = true;
    // The listener runs between the job leaving its slot and the handover. The first event
    // destroys job 0, so the sequence has to notice that and go on to job 1 instead of yielding a
    // dead reference.
    Engine::ScopedConnection link = Vehicle::onCargoDelivered.Add([&] {
        if (first) {
            jobs[0].reset();
            first = false;
        }
    });
    std::vector<int> paid;
    for (Cargo& job : truck->UnloadCargoForCity(losAngeles)) {
        paid.push_back(job.cargoData.cargoId);
    }
    EXPECT_EQ(paid, std::vector<int>{1});
}

TEST_F(CargoHolderTest, UnloadingAllButLayoversKeepsJobsStartedElsewhere) {
    ASSERT_TRUE(truck->LoadCargo(Job(CargoType::Crate, losAngeles, &sanDiego)));
    ASSERT_TRUE(truck->LoadCargo(Job(CargoType::Crate, losAngeles, &fresno)));
    // Both jobs have the same destination, so the start city alone decides: job 0 began in San
    // Diego and goes, job 1 began in Fresno and stays.
    truck->UnloadAllCargoExceptLayovers(sanDiego);
    EXPECT_EQ(truck->AllCargo(), std::vector<Cargo*>{jobs[1].get()});
    EXPECT_EQ(jobs[0]->cargoData.vehicleId, "truck") << "ids are left as they were";
    truck->UnloadAllCargo();
    EXPECT_TRUE(truck->AllCargo().empty());
}

TEST(CargoHolderTexts, HoldersInfoListsEveryKindWithASlot) {
    Vehicle bare;
    EXPECT_EQ(bare.GetReadableHoldersInfo(), "");
    // The slots are deliberately out of order and the two crate slots lie apart: the text follows
    // a fixed order of kinds and adds up slots of one kind, giving "0/2C" first.
    bare.cargoHolders = KivvyTest::Holders({CargoType::Liquid, CargoType::Crate, CargoType::SuperHeavyLoad,
                                            CargoType::FrozenGoods, CargoType::Animal, CargoType::Crate});
    EXPECT_EQ(bare.GetReadableHoldersInfo(), "0/2C 0/1A 0/1FG 0/1SHL 0/1L ");
    EXPECT_EQ(Vehicle::GetCargoTypeReadableShortName(static_cast<CargoType>(9)), "?");
}
