#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/input/PointerEvent.h"
#include "engine/scene/Node.h"

namespace Engine {

class Image;
struct Sprite;

// A value between a minimum and a maximum, whole numbers by default, set by pressing or dragging along it
// from left to right. It is built of a track, a fill that grows from the left and a handle, each an image
// child ("Track", "Fill", "Handle").
class Slider : public Node, public IPointerDownHandler, public IInitializePotentialDragHandler, public IDragHandler {
public:
    explicit Slider(std::string name = "Slider");
    Slider(const Slider& other);
    ~Slider() override;

    float Value() const { return value; }
    // Kept within the range, and rounded when whole numbers are on; raises onValueChanged on a change.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    float MinValue() const { return minValue; }
    float MaxValue() const { return maxValue; }
    void SetRange(float minimum, float maximum);
    bool WholeNumbers() const { return wholeNumbers; }
    void SetWholeNumbers(bool value);
    // 0 at the minimum, 1 at the maximum.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }

    void SetSprites(const Sprite* track, const Sprite* fill, const Sprite* handle);
    Image& Track() const { return *track; }
    Image& Fill() const { return *fill; }
    Image& Handle() const { return *handle; }

    Event<float> onValueChanged;

    void OnPointerDown(PointerEvent& event) override;
    void OnInitializePotentialDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<Slider>(*this); }
    void RemapClonedReferences(const CloneMap& map) override;
    // Pressed anywhere over its rect, not only on the thin track.
    bool IsRaycastTarget() const override { return true; }

private:
    float Adjusted(float raw) const;
    void Set(float newValue, bool notify);
    void SetFromPointer(const PointerEvent& event);
    void RefreshParts();

    Image* track = nullptr;
    Image* fill = nullptr;
    Image* handle = nullptr;
    float minValue = 0;
    float maxValue = 10;
    float value = 0;
    bool wholeNumbers = true;
    bool interactable = true;
};

} // namespace Engine
