#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

namespace Detail {
class EventCore {
public:
    virtual ~EventCore() = default;
    virtual void Remove(std::uint64_t id) = 0;
};
} // namespace Detail

// A handle to one handler of an event; copying it does not copy the handler.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<Detail::EventCore> core, std::uint64_t id) : core(std::move(core)), id(id) {}

    void Disconnect() {
        if (auto live = core.lock()) {
            live->Remove(id);
        }
        core.reset();
        id = 0;
    }
    bool Connected() const { return id != 0 && !core.expired(); }

private:
    std::weak_ptr<Detail::EventCore> core;
    std::uint64_t id = 0;
};

// Removes its handler when it dies or is reassigned, so no handler outlives its subscriber.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection connection) : connection(std::move(connection)) {}
    ScopedConnection(ScopedConnection&& other) noexcept : connection(std::exchange(other.connection, {})) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            connection.Disconnect();
            connection = std::exchange(other.connection, {});
        }
        return *this;
    }
    ScopedConnection& operator=(Connection other) {
        connection.Disconnect();
        connection = std::move(other);
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { connection.Disconnect(); }

    void Disconnect() { connection.Disconnect(); }
    bool Connected() const { return connection.Connected(); }

private:
    Connection connection;
};

// A synchronous multicast. Raising walks a snapshot, so handlers may add or remove handlers, or destroy the
// event's owner, while it runs; a handler removed during a raise is not called after its removal.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : core(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Connection Add(Handler handler) {
        auto slot = std::make_shared<Slot>(Slot{core->nextId++, std::move(handler), true});
        core->slots.push_back(slot);
        return Connection(core, slot->id);
    }
    void Remove(Connection& connection) { connection.Disconnect(); }
    void RemoveAll() {
        for (auto& slot : core->slots) {
            slot->alive = false;
        }
        core->slots.clear();
    }
    bool Empty() const { return core->slots.empty(); }
    std::size_t Count() const { return core->slots.size(); }

    void Raise(Args... args) const {
        const std::shared_ptr<Core> keep = core;
        const std::vector<std::shared_ptr<Slot>> snapshot = keep->slots;
        for (const auto& slot : snapshot) {
            if (slot->alive) {
                slot->handler(args...);
            }
        }
    }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

private:
    struct Slot {
        std::uint64_t id;
        Handler handler;
        bool alive;
    };
    struct Core final : Detail::EventCore {
        std::vector<std::shared_ptr<Slot>> slots;
        std::uint64_t nextId = 1;
        void Remove(std::uint64_t id) override {
            for (auto it = slots.begin(); it != slots.end(); ++it) {
                if ((*it)->id == id) {
                    (*it)->alive = false;
                    slots.erase(it);
                    return;
                }
            }
        }
    };
    std::shared_ptr<Core> core;
};

} // namespace Engine
