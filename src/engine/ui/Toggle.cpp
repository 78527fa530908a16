/*
 * Flips an on/off picture on a click and, when toggles share a group, keeps at most one of them
 * on. A caller's change runs through Set, which stores the value, redraws and lets the group
 * switch the others off before the toggle raises its own event. The group writes its members' isOn
 * directly, without going through Set. Toggle and group refer to each other weakly, and a toggle
 * enters the group's list when it is enabled and leaves it when disabled.
 */
#include "engine/ui/Toggle.h"

#include "engine/render/Text.h"

namespace Engine {

Toggle::Toggle(std::string name, const Sprite* off, const Sprite* on)
    : Image(std::move(name), off), offSprite(off), onSprite(on) {}

// onValueChanged is left out, so a copy starts without the template's handlers. Nor is the copy on
// the group's list yet; JoinGroup adds it once it is enabled.
Toggle::Toggle(const Toggle& other)
    : Image(other), IPointerClickHandler(other), offSprite(other.offSprite), onSprite(other.onSprite),
      group(other.group), isOn(other.isOn), interactable(other.interactable) {}

Toggle::~Toggle() = default;

void Toggle::RemapClonedReferences(const CloneMap& map) {
    // A clone joins the group it points at: the template's, or the clone of a group inside the template.
    map.Remap(group);
}

void Toggle::SetSprites(const Sprite* off, const Sprite* on) {
    offSprite = off;
    onSprite = on;
    RefreshLook();
}

void Toggle::RefreshLook() {
    // Without an on picture the off one serves both states, and with neither the image keeps the
    // sprite it has.
    const Sprite* chosen = isOn && onSprite != nullptr ? onSprite : offSprite;
    if (chosen != nullptr) {
        SetSprite(chosen);
    }
    if (Node* check = FindChild("Checkmark")) {
        check->SetActive(isOn);
    }
}

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
    if (isOn == value) {
        return;
    }
    ToggleGroup* owner = group.Get();
    // Stored before the group is asked, since ActiveToggle below must no longer find this toggle
    // when it turns off. With A on and B set on, handlers hear A's false, then the group's B, then
    // B's true.
    isOn = value;
    RefreshLook();
    if (owner != nullptr) {
        if (isOn) {
            owner->TurnedOn(*this, notify);
        } else if (owner->ActiveToggle() == nullptr) {
            owner->TurnedOff(notify);
        }
    }
    if (notify) {
        onValueChanged.Raise(isOn);
    }
}

void Toggle::SetGroup(ToggleGroup* value) {
    if (group.Get() == value) {
        return;
    }
    if (ToggleGroup* old = group.Get()) {
        old->Unregister(*this);
    }
    group = Weak<ToggleGroup>(value);
    JoinGroup(true);
}

void Toggle::JoinGroup(bool notify) {
    ToggleGroup* owner = group.Get();
    // An inactive toggle keeps its group reference but stays off the list; OnEnable comes here
    // again.
    if (owner == nullptr || !ActiveInHierarchy()) {
        return;
    }
    owner->Register(*this);
    // A toggle that joins while on wins over the one that was on.
    if (isOn) {
        owner->TurnedOn(*this, notify);
    }
}

void Toggle::OnEnable() {
    // Silent: joining on enable may turn the others off, but raises no events.
    JoinGroup(false);
}

void Toggle::OnDisable() {
    if (ToggleGroup* owner = group.Get()) {
        owner->Unregister(*this);
    }
}

Text* Toggle::Label() const {
    return dynamic_cast<Text*>(FindChild("Label"));
}

Text& Toggle::SetLabel(std::string text) {
    Text* label = Label();
    if (label == nullptr) {
        label = &AddChild<Text>("Label");
        label->Rect().anchorMin = {1, 0};
        label->Rect().anchorMax = {1, 1};
        label->Rect().pivot = {0, 0.5f};
        label->Rect().anchoredPosition = {4, 0};
        label->Rect().sizeDelta = {120, 0};
        label->SetAlignment(HorizontalAlignment::Left, VerticalAlignment::Middle);
        label->SetWrapping(TextWrapping::NoWrap);
    }
    label->SetText(std::move(text));
    return *label;
}

void Toggle::OnPointerClick(PointerEvent&) {
    if (!interactable) {
        return;
    }
    ToggleGroup* owner = group.Get();
    // Blocks the click only; SetIsOn(false) from code still turns the last one off.
    if (isOn && owner != nullptr && !owner->AllowSwitchOff()) {
        return;
    }
    SetIsOn(!isOn);
}

ToggleGroup::ToggleGroup(std::string name) : Node(std::move(name)) {}

void ToggleGroup::Register(Toggle& toggle) {
    for (const Weak<Toggle>& handle : toggles) {
        if (handle.Get() == &toggle) {
            return;
        }
    }
    toggles.emplace_back(toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    // Handles of destroyed toggles are dropped on the way, so dead entries do not pile up.
    std::erase_if(toggles, [&toggle](const Weak<Toggle>& handle) { return !handle || handle.Get() == &toggle; });
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (const Weak<Toggle>& handle : toggles) {
        if (Toggle* toggle = handle.Get(); toggle != nullptr && toggle->IsOn()) {
            return toggle;
        }
    }
    return nullptr;
}

// A copy of the list, so a handler that joins or leaves the group while events are raised does not
// upset the loops over it.
std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> live;
    for (const Weak<Toggle>& handle : toggles) {
        if (Toggle* toggle = handle.Get()) {
            live.push_back(toggle);
        }
    }
    return live;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    // Read before the loop, after which there is no toggle left on to find.
    const bool wasOn = ActiveToggle() != nullptr;
    for (Toggle* toggle : Toggles()) {
        if (toggle->isOn) {
            toggle->isOn = false;
            toggle->RefreshLook();
            if (notify) {
                toggle->onValueChanged.Raise(false);
            }
        }
    }
    if (wasOn && notify) {
        onActiveChanged.Raise(nullptr);
    }
}

void ToggleGroup::TurnedOn(Toggle& chosen, bool notify) {
    // The others go off first, so every handler sees at most one toggle on.
    for (Toggle* toggle : Toggles()) {
        if (toggle != &chosen && toggle->isOn) {
            toggle->isOn = false;
            toggle->RefreshLook();
            if (notify) {
                toggle->onValueChanged.Raise(false);
            }
        }
    }
    if (notify) {
        onActiveChanged.Raise(&chosen);
    }
}

void ToggleGroup::TurnedOff(bool notify) {
    if (notify) {
        onActiveChanged.Raise(nullptr);
    }
}

} // namespace Engine
