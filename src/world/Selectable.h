#pragma once

namespace Kivvy {

enum class SelectableState { Locked = 0, Selected = 1, Deselected = 2 };

// A map item that route segments select: it looks selected while at least one segment holds it, so a dot or
// road shared by two legs of a route stays selected until the last one lets go.
class Selectable {
public:
    virtual ~Selectable() = default;

    void Init() {
        selectCount = 0;
        UpdateState();
    }
    void Select() {
        ++selectCount;
        UpdateState();
    }
    void Deselect() {
        --selectCount;
        UpdateState();
    }
    void UpdateState() {
        if (!Unlocked()) {
            OnLock();
        } else if (selectCount > 0) {
            OnSelect();
        } else {
            OnDeselect();
        }
    }

    virtual bool Unlocked() const = 0;
    virtual void OnLock() = 0;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;

    int selectCount = 0; // how many route segments select it
};

} // namespace Kivvy
