/*
 * Exercises Engine::Event by logging handler calls and comparing the log after each Raise. The
 * cases cover call order, the ways a subscription ends (Remove, Disconnect, or the end of a
 * ScopedConnection), subscriptions changed while a Raise is running, and a Connection used after
 * its event has gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

TEST(EventTest, HandlersRunInOrderAndDisconnect) {
    Engine::Event<int> event;
    std::vector<std::string> calls;
    Engine::Connection first = event.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    Engine::Connection second = event.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    event.Raise(1);
    event.Remove(first);
    event.Raise(2);
    second.Disconnect();
    event.Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_TRUE(event.Empty());
}

TEST(EventTest, ChangesDuringARaise) {
    Engine::Event<> event;
    std::vector<std::string> calls;
    Engine::Connection later;
    Engine::Connection added;
    // The first handler removes the second and adds a third: the second is not called, the third waits.
    Engine::Connection first = event.Add([&] {
        calls.push_back("first");
        later.Disconnect();
        added = event.Add([&] { calls.push_back("added"); });
    });
    later = event.Add([&] { calls.push_back("later"); });
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    first.Disconnect();
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST(EventTest, ScopedConnectionEndsWithItsOwnerEvenMidRaise) {
    struct Listener {
        explicit Listener(Engine::Event<>& event, int& hits) {
            link = event.Add([this, &hits] { hits += value; });
        }
        // Read through this, so calling the handler after its listener is destroyed would touch
        // freed memory.
        int value = 1;
        // Declared after value, so it is destroyed first and the handler is unhooked while the
        // object is still whole.
        Engine::ScopedConnection link;
    };
    Engine::Event<> event;
    int hits = 0;
    auto victim = std::make_unique<Listener>(event, hits);
    // A handler that destroys a later subscriber during the raise.
    Engine::ScopedConnection killer = event.Add([&] { victim.reset(); });
    auto survivor = std::make_unique<Listener>(event, hits);
    // The new victim subscribes before the assignment releases the old one, so the order becomes
    // killer, survivor, victim. The killer then destroys a handler that has yet to run.
    victim = std::make_unique<Listener>(event, hits);
    event.Raise();
    EXPECT_EQ(hits, 1);  // only the survivor
    EXPECT_EQ(event.Count(), 2u);
    survivor.reset();
    killer.Disconnect();
    EXPECT_TRUE(event.Empty());
}

TEST(EventTest, ConnectionOutlivingItsEventIsHarmless) {
    Engine::Connection connection;
    {
        Engine::Event<> event;
        connection = event.Add([] {});
        EXPECT_TRUE(connection.Connected());
    }
    EXPECT_FALSE(connection.Connected());
    // Disconnecting must also do nothing once there is no event to reach.
    connection.Disconnect();
}
