#pragma once

#include "engine/core/Color.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace Engine {

struct Sprite;

enum class ImageType {
    Simple, // the sprite stretched over the rect
    Sliced, // nine-slice: corners kept, edges and centre stretched
    Filled, // a part of the sprite by the fill amount, as for bars
};
enum class FillMethod { Horizontal, Vertical };

// A picture node: a sprite (or, without one, a plain rectangle) multiplied by its colour.
class Image : public Node {
public:
    explicit Image(std::string name = "Image", const Sprite* sprite = nullptr);

    const Sprite* GetSprite() const { return sprite; }
    void SetSprite(const Sprite* value) { sprite = value; }
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    ImageType Type() const { return type; }
    void SetType(ImageType value) { type = value; }
    Flip GetFlip() const { return flip; }
    void SetFlip(Flip value) { flip = value; }
    // Keeps the sprite's shape inside the rect, centred.
    bool PreserveAspect() const { return preserveAspect; }
    void SetPreserveAspect(bool value) { preserveAspect = value; }
    // Whether the image catches pointer input and blocks what lies under it.
    bool RaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool value) { raycastTarget = value; }
    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float value);
    void SetFillMethod(FillMethod method, bool fromEnd = false);

    // Sizes the rect to the sprite's own size: one art pixel per unit.
    void SetNativeSize();

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<Image>(*this); }
    void Draw(DrawContext& context) const override;
    LayoutSizes ContentLayoutSizes(Axis axis) const override;
    bool IsRaycastTarget() const override { return raycastTarget; }

private:
    void DrawSliced(DrawContext& context, FloatRect area) const;
    void DrawFilled(DrawContext& context, FloatRect area) const;

    const Sprite* sprite = nullptr;
    Color color;
    ImageType type = ImageType::Simple;
    Flip flip = Flip::None;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    bool fillFromEnd = false;
    bool preserveAspect = false;
    bool raycastTarget = true;
};

} // namespace Engine
