#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/input/PointerEvent.h"
#include "engine/render/Image.h"

namespace Engine {

class Text;
class ToggleGroup;

// An on/off box: a click flips it when interactable. It shows its "on" picture while on (or, without one, its
// child named "Checkmark" is shown only while on). In an exclusive group turning one on turns the others off,
// and, unless the group allows it, the one that is on cannot be switched off by a click.
class Toggle : public Image, public IPointerClickHandler {
public:
    explicit Toggle(std::string name = "Toggle", const Sprite* offSprite = nullptr, const Sprite* onSprite = nullptr);
    Toggle(const Toggle& other);
    ~Toggle() override;

    bool IsOn() const { return isOn; }
    // Raises onValueChanged when the value changes (and the group's change when it does).
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }

    void SetSprites(const Sprite* off, const Sprite* on);
    ToggleGroup* Group() const { return group.Get(); }
    // Joins a group (none leaves it). Toggles take part while active; one that joins while on turns the others
    // off.
    void SetGroup(ToggleGroup* value);
    // The text child named "Label", if any; SetLabel makes one to the right of the box.
    Text* Label() const;
    Text& SetLabel(std::string text);

    Event<bool> onValueChanged;

    void OnPointerClick(PointerEvent& event) override;

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<Toggle>(*this); }
    void RemapClonedReferences(const CloneMap& map) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void JoinGroup(bool notify);
    void RefreshLook();

    const Sprite* offSprite = nullptr;
    const Sprite* onSprite = nullptr;
    Weak<ToggleGroup> group;
    bool isOn = false;
    bool interactable = true;
};

// Makes its toggles exclusive: at most one is on, and (unless switching off is allowed) once one is on, one
// stays on.
class ToggleGroup : public Node {
public:
    explicit ToggleGroup(std::string name = "ToggleGroup");

    bool AllowSwitchOff() const { return allowSwitchOff; }
    void SetAllowSwitchOff(bool value) { allowSwitchOff = value; }
    // The toggle that is on, if any.
    Toggle* ActiveToggle() const;
    bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }
    void SetAllTogglesOff(bool notify = true);
    std::vector<Toggle*> Toggles() const;

    // A toggle of the group turned on, or the last one turned off: the one on now, or none.
    Event<Toggle*> onActiveChanged;

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<ToggleGroup>(Name()); }

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    void TurnedOn(Toggle& toggle, bool notify);
    void TurnedOff(bool notify);

    std::vector<Weak<Toggle>> toggles;
    bool allowSwitchOff = false;
};

} // namespace Engine
