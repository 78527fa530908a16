#pragma once

#include <cassert>
#include <cstddef>
#include <memory>

namespace Kivvy {

class Cargo;

// A job as the lists that show or carry it hold it: the city's waiting list, the job screen and the truck
// holders. The job system owns every job; a handle reads as empty once its job is destroyed, so check it
// where it is used.
class CargoHandle {
public:
    CargoHandle() = default;
    CargoHandle(std::nullptr_t) {}
    explicit CargoHandle(const std::shared_ptr<Cargo>& job) : life(job), job(job.get()) {}

    Cargo* Get() const { return life.expired() ? nullptr : job; }
    explicit operator bool() const { return Get() != nullptr; }
    Cargo* operator->() const {
        assert(Get() != nullptr);
        return Get();
    }
    Cargo& operator*() const {
        assert(Get() != nullptr);
        return *Get();
    }
    void Reset() {
        life.reset();
        job = nullptr;
    }

    // Equal when both read the same job now; two empty handles are equal.
    bool operator==(const CargoHandle& other) const { return Get() == other.Get(); }
    bool operator==(const Cargo* other) const { return Get() == other; }

private:
    std::weak_ptr<Cargo> life;
    Cargo* job = nullptr;
};

} // namespace Kivvy
