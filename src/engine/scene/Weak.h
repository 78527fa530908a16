#pragma once

#include <cassert>
#include <memory>
#include <type_traits>

namespace Engine {

namespace Detail {
struct WeakLife {
    bool alive = true;
};
} // namespace Detail

template <class T> class Weak;

// Base of objects that others may point at while they can be destroyed. Handles are revoked when the object
// is destroyed (a node's Destroy, or the destructor), and then read as empty.
class Weakable {
public:
    Weakable() = default;
    // A copy is a new object: it shares no handles with the original.
    Weakable(const Weakable&) {}
    Weakable& operator=(const Weakable&) { return *this; }
    ~Weakable() { RevokeWeakHandles(); }

protected:
    void RevokeWeakHandles() {
        if (life) {
            life->alive = false;
            life.reset();
        }
        revoked = true;
    }

private:
    template <class> friend class Weak;

    std::shared_ptr<Detail::WeakLife> Life() const {
        if (!life && !revoked) {
            life = std::make_shared<Detail::WeakLife>();
        }
        return life;
    }

    mutable std::shared_ptr<Detail::WeakLife> life; // made on the first handle
    bool revoked = false;
};

// A handle that reads as empty once its object is destroyed. Check it where it is used.
template <class T> class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* object) : object(object) {
        if (object != nullptr) {
            life = static_cast<const Weakable*>(object)->Life();
            if (!life) {
                this->object = nullptr;
            }
        }
    }
    Weak(T& object) : Weak(&object) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Weak(const Weak<U>& other) : life(other.life), object(other.object) {}

    T* Get() const { return life && life->alive ? object : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        assert(Get() != nullptr);
        return Get();
    }
    T& operator*() const {
        assert(Get() != nullptr);
        return *Get();
    }
    void Reset() {
        life.reset();
        object = nullptr;
    }
    // Two handles are equal when they read the same object now (two empty handles are equal).
    template <class U> bool operator==(const Weak<U>& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    template <class> friend class Weak;

    std::shared_ptr<Detail::WeakLife> life;
    T* object = nullptr;
};

} // namespace Engine
