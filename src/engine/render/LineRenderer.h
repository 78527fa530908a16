#pragma once

#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace Engine {

enum class LineWidthUnit : std::uint8_t { World, ScreenPixels };

// A thick polyline with a colour at each end, blended along its length. Points are in the node's own units, or
// in world space (the node's position and scale then do not move them). Lines up to THIN_PIXELS wide on screen
// are drawn as runs of whole pixels, crisp like the rest of the art, their colour stepping along the line; wider
// ones as triangles with mitred corners (up to twice the width), so they keep their thickness around bends.
class LineRenderer : public Node {
public:
    static constexpr int THIN_PIXELS = 4;
    // Colour steps along a thin line whose ends differ.
    static constexpr int COLOR_STEPS = 16;

    explicit LineRenderer(std::string name = "Line");

    void SetPoints(std::vector<Vector2> value, bool worldSpace = false);
    // The x and y of a polyline's points, in world space.
    void SetPolyline(const Polyline& polyline);
    std::span<const Vector2> Points() const { return points; }
    bool UsesWorldSpace() const { return worldSpace; }
    void SetWidth(float value, LineWidthUnit unit = LineWidthUnit::World);
    float Width() const { return width; }
    LineWidthUnit WidthUnit() const { return widthUnit; }
    void SetColors(Color start, Color end);
    Color StartColor() const { return startColor; }
    Color EndColor() const { return endColor; }
    void SetSorting(SortingLayer layer, int order) { SetDrawLayer(DrawLayer{layer, order, true}); }

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<LineRenderer>(*this); }
    void Draw(DrawContext& context) const override;

private:
    void DrawRuns(DrawContext& context, int pixels) const;
    void BuildRuns(int pixels) const;
    bool ReuseRuns(int pixels) const;
    void DrawStrip(DrawContext& context, float half) const;

    std::vector<Vector2> points;
    float width = 1;
    LineWidthUnit widthUnit = LineWidthUnit::World;
    Color startColor;
    Color endColor;
    bool worldSpace = false;
    // Kept between frames to avoid allocations per line.
    mutable std::vector<Vector2> screenPoints;
    mutable std::vector<float> lengths;
    mutable std::vector<Vector2> offsets;
    // The runs of a thin line by colour, kept for the next frame: the same line, or the same line moved by whole
    // pixels (a camera on the pixel grid pans), needs no new runs.
    struct RunBatch {
        Color color;
        std::size_t first = 0;
        std::size_t count = 0;
    };
    mutable std::vector<IntRect> runs;
    mutable std::vector<RunBatch> batches;
    mutable std::vector<Vector2> runPoints;
    mutable int runPixels = 0;
    mutable Color runStart;
    mutable Color runEnd;
    mutable std::vector<Vertex> vertices;
};

} // namespace Engine
