#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Color.h"
#include "engine/scene/Node.h"

namespace Engine {

struct Sprite;

// A sprite repeated side by side across the node's rect, at its own size and standing on the rect's bottom
// edge, scrolled sideways by an offset; with a speed the offset moves by itself (art pixels per second,
// positive to the left), for the moving layers of a backdrop.
class TiledImage : public Node {
public:
    explicit TiledImage(std::string name = "Tiles", const Sprite* sprite = nullptr);

    const Sprite* GetSprite() const { return sprite; }
    void SetSprite(const Sprite* value) { sprite = value; }
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    // Art pixels; kept within one tile.
    float Offset() const { return offset; }
    void SetOffset(float value);
    float Speed() const { return speed; }
    void SetSpeed(float pixelsPerSecond, TimeKind time = TimeKind::Scaled);

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<TiledImage>(*this); }
    void Update() override;
    void Draw(DrawContext& context) const override;

private:
    const Sprite* sprite = nullptr;
    Color color;
    float offset = 0;
    float speed = 0;
    TimeKind timeKind = TimeKind::Scaled;
};

} // namespace Engine
