#pragma once

#include "engine/core/Color.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace Engine {

struct Sprite;

// A sprite in a world, drawn around the node's position by the sprite's pivot, multiplied by its colour. Its
// size in world units is the sprite's pixel size divided by its pixels per unit, times the node's scale.
// Sprites sort by their drawing layer (sorting layer and order), then by tree order.
class WorldSprite : public Node {
public:
    explicit WorldSprite(std::string name = "Sprite", const Sprite* sprite = nullptr);

    const Sprite* GetSprite() const { return sprite; }
    void SetSprite(const Sprite* value) { sprite = value; }
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    Flip GetFlip() const { return flip; }
    void SetFlip(Flip value) { flip = value; }
    float PixelsPerUnit() const { return pixelsPerUnit; }
    void SetPixelsPerUnit(float value) { pixelsPerUnit = value > 0 ? value : 1; }
    // The sorting layer and order, as an own drawing layer.
    void SetSorting(SortingLayer layer, int order);
    // The sprite's rect around the node's position, in the node's own units.
    FloatRect SpriteRect() const;

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<WorldSprite>(*this); }
    void Draw(DrawContext& context) const override;

private:
    const Sprite* sprite = nullptr;
    Color color;
    Flip flip = Flip::None;
    float pixelsPerUnit = 1;
};

} // namespace Engine
