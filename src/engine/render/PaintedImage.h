#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace Engine {

class PaintMaterial;

// A picture whose paint regions are coloured by a material: the compositor makes its pixels again whenever the
// sprite, the material or the material's contents change, and it is drawn like a simple image (stretched over
// the rect, multiplied by its colour, mirrored by a negative scale).
class PaintedImage : public Node {
public:
    explicit PaintedImage(std::string name = "PaintedImage", const Sprite* sprite = nullptr);

    const Sprite* GetSprite() const { return sprite; }
    void SetSprite(const Sprite* value) { sprite = value; }
    // Borrowed: the material must outlive its use here, or be replaced first.
    const PaintMaterial* GetMaterial() const { return material; }
    void SetMaterial(const PaintMaterial* value) { material = value; }
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    void SetNativeSize();

    // The composed pixels as they stand now (made first when out of date); tests read them.
    const Texture& Composed() const;

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void Draw(DrawContext& context) const override;
    LayoutSizes ContentLayoutSizes(Axis axis) const override;

private:
    const Sprite* sprite = nullptr;
    const PaintMaterial* material = nullptr;
    Color color;
    // The last composition and what it was made from.
    mutable Texture composed;
    mutable const Sprite* composedSprite = nullptr;
    mutable const PaintMaterial* composedMaterial = nullptr;
    mutable std::uint64_t composedVersion = 0;
};

} // namespace Engine
