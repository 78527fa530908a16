/*
 * Turns a value in a range into the places of a fill and a handle, and pointer positions back into
 * values. Changes to the value meet in Set, which adjusts to range and whole steps, skips equal
 * results, then stores, moves the parts and raises the event if asked. Presses and drags share one
 * path, which converts the pointer's place along the slider's width to a share of the range.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Image.h"
#include "engine/render/Sprite.h"

namespace Engine {

Slider::Slider(std::string name) : Node(std::move(name)) {
    track = &AddChild<Image>("Track");
    track->Rect().anchorMin = {0, 0.5f};
    track->Rect().anchorMax = {1, 0.5f};
    track->Rect().sizeDelta = {0, 5};
    track->SetType(ImageType::Sliced);
    fill = &AddChild<Image>("Fill");
    fill->Rect().anchorMin = {0, 0.5f};
    fill->Rect().anchorMax = {0, 0.5f};
    fill->Rect().pivot = {0, 0.5f};
    fill->SetType(ImageType::Sliced);
    // Lets presses on the filled stretch pass to what lies below it.
    fill->SetRaycastTarget(false);
    handle = &AddChild<Image>("Handle");
    handle->Rect().pivot = {0.5f, 0.5f};
    RefreshParts();
}

// Children are cloned after the slider; the clone finds its own parts once the subtree is copied.
Slider::Slider(const Slider& other)
    : Node(other), IPointerDownHandler(other), IInitializePotentialDragHandler(other), IDragHandler(other),
      track(other.track), fill(other.fill), handle(other.handle), minValue(other.minValue), maxValue(other.maxValue),
      value(other.value), wholeNumbers(other.wholeNumbers), interactable(other.interactable) {}

Slider::~Slider() = default;

// Needed before the clone moves its parts: the copied pointers still name the source's children.
void Slider::RemapClonedReferences(const CloneMap& map) {
    track = map.Remap(track);
    fill = map.Remap(fill);
    handle = map.Remap(handle);
}

void Slider::SetSprites(const Sprite* trackSprite, const Sprite* fillSprite, const Sprite* handleSprite) {
    track->SetSprite(trackSprite);
    fill->SetSprite(fillSprite);
    handle->SetSprite(handleSprite);
    // The fill takes the track's height so the two line up; without a track sprite both keep their
    // present height.
    if (trackSprite != nullptr) {
        track->Rect().sizeDelta.y = trackSprite->Size().y;
        fill->Rect().sizeDelta.y = trackSprite->Size().y;
    }
    if (handleSprite != nullptr) {
        handle->SetNativeSize();
    }
    RefreshParts();
}

float Slider::Adjusted(float raw) const {
    // The range may run backwards, such as 10 to 0, while std::clamp needs its low bound first.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    float adjusted = std::clamp(raw, low, high);
    if (wholeNumbers) {
        // Rounding after the clamp stays in range because SetRange rounds the ends as well.
        adjusted = std::round(adjusted);
    }
    return adjusted;
}

void Slider::Set(float newValue, bool notify) {
    const float adjusted = Adjusted(newValue);
    if (adjusted == value) {
        return;
    }
    value = adjusted;
    RefreshParts();
    if (notify) {
        onValueChanged.Raise(value);
    }
}

void Slider::SetValue(float newValue) {
    Set(newValue, true);
}

void Slider::SetValueWithoutNotify(float newValue) {
    Set(newValue, false);
}

void Slider::SetRange(float minimum, float maximum) {
    minValue = wholeNumbers ? std::round(minimum) : minimum;
    maxValue = wholeNumbers ? std::round(maximum) : maximum;
    Set(value, true);
    // Set returns early when the value still fits, but its place may have changed: 5 lies at 0.5
    // in 0 to 10 and at 0.25 in 0 to 20.
    RefreshParts();
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers = whole;
    // Passes the present ends through SetRange again, which rounds them and the value when whole
    // numbers are turned on.
    SetRange(minValue, maxValue);
}

float Slider::NormalizedValue() const {
    // An empty range has no share to compute and would divide by zero.
    if (maxValue == minValue) {
        return 0;
    }
    // Works for a backward range too: 7 in 10 to 0 gives -3 / -10 = 0.3.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    // With whole numbers the result still snaps: 0.5 of 0 to 5 is 2.5, which becomes 3.
    SetValue(minValue + (maxValue - minValue) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::RefreshParts() {
    const float normalized = NormalizedValue();
    // The fill reaches the handle's middle; the handle travels the track's length.
    fill->Rect().anchorMax = {normalized, 0.5f};
    // Hides the fill at the minimum, where it has no length to show.
    fill->SetActive(normalized > 0);
    handle->Rect().anchorMin = handle->Rect().anchorMax = {normalized, 0.5f};
}

void Slider::SetFromPointer(const PointerEvent& event) {
    const FloatRect area = LocalRect();
    if (area.width <= 0) {
        return;
    }
    const Vector2 local = event.LocalPosition(*this);
    // A pointer 50 from the left of a 200 wide slider gives 0.25. One dragged beyond either end is
    // clamped to that end by SetNormalizedValue.
    SetNormalizedValue((local.x - area.x) / area.width);
}

void Slider::OnPointerDown(PointerEvent& event) {
    if (interactable) {
        SetFromPointer(event);
    }
}

void Slider::OnInitializePotentialDrag(PointerEvent& event) {
    // Follows the finger from the first pixel.
    event.useDragThreshold = false;
}

void Slider::OnDrag(PointerEvent& event) {
    if (interactable) {
        SetFromPointer(event);
    }
}

} // namespace Engine
