/*
 * Draws a polyline in screen pixels, either as rectangles of whole pixels or as a triangle strip.
 * Draw maps the points to the screen, leaves out lines wholly outside the output, measures the
 * running length and then picks the path by the width in pixels. Both paths read the screen points
 * and lengths that Draw has just stored in mutable members, so they only work when called from
 * there. The thin path keeps its rectangles from one frame to the next and rebuilds them when the
 * shape, width or colours differ.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawContext.h"

namespace Engine {
namespace {
// Caps how far a corner's offset may be lengthened, as a multiple of half the width.
constexpr float MITRE_LIMIT = 2;

// Unit vector at right angles to the segment: (0,0) to (10,0) gives (0,1). Two equal points give
// the zero vector, which DrawStrip reads as "no direction here".
Vector2 Normal(Vector2 from, Vector2 to) {
    const Vector2 along = to - from;
    const float length = along.Length();
    if (length <= 0) {
        return {};
    }
    return Vector2{-along.y, along.x} / length;
}
} // namespace

LineRenderer::LineRenderer(std::string name) : Node(std::move(name)) {
    Rect().Place({0.5f, 0.5f}, {0, 0}, {0, 0});
}

void LineRenderer::SetPoints(std::vector<Vector2> value, bool inWorldSpace) {
    points = std::move(value);
    worldSpace = inWorldSpace;
}

// The points are converted once, here, so a later change to the polyline reaches the line only
// through another call.
void LineRenderer::SetPolyline(const Polyline& polyline) {
    points.clear();
    points.reserve(polyline.points.size());
    for (const Vector3& point : polyline.points) {
        const Vector3 world = polyline.ToWorld(point);
        points.push_back({world.x, world.y});
    }
    worldSpace = true;
}

// A negative width becomes 0, which Draw treats as nothing to draw.
void LineRenderer::SetWidth(float value, LineWidthUnit unit) {
    width = std::max(0.0f, value);
    widthUnit = unit;
}

void LineRenderer::SetColors(Color start, Color end) {
    startColor = start;
    endColor = end;
}

void LineRenderer::Draw(DrawContext& context) const {
    if (points.size() < 2 || width <= 0 || (startColor.a <= 0 && endColor.a <= 0)) {
        return;
    }
    // Screen pixels, y down. World-space points ignore the node's own placement: the context maps the node's
    // local units, so undo them first.
    Vector2 origin = context.origin;
    Vector2 scale = context.scale;
    if (worldSpace) {
        const Vector2 ownScale = WorldScale();
        // Pixels per world unit: the node's own scale is divided out, and a zero scale gives 0
        // instead of a division by zero. With 6 pixels per local unit and an own scale of 2 this
        // is 3; a node at world x 10 whose origin lies at pixel 130 then puts world zero at 130 -
        // 10 * 3 = 100.
        const Vector2 perUnit{ownScale.x != 0 ? scale.x / ownScale.x : 0, ownScale.y != 0 ? scale.y / ownScale.y : 0};
        origin = context.origin - LocalToWorld({0, 0}) * perUnit;
        scale = perUnit;
    }
    screenPoints.clear();
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
    for (const Vector2 point : points) {
        const Vector2 up = origin + scale * point;
        // The context counts y upwards while the renderer's pixels count down, so y is mirrored
        // within the screen height.
        const Vector2 down{up.x, static_cast<float>(context.screenHeight) - up.y};
        screenPoints.push_back(down);
        left = std::min(left, down.x);
        right = std::max(right, down.x);
        top = std::min(top, down.y);
        bottom = std::max(bottom, down.y);
    }
    // World widths follow the vertical scale alone, and its absolute value, so that a mirrored
    // node still has a positive width.
    const float pixels = widthUnit == LineWidthUnit::ScreenPixels ? width : width * std::abs(scale.y);
    // Nothing of it on screen: nothing to do.
    const Vector2Int output = context.renderer.OutputSize();
    // The margin is the full width, not half of it, because a mitred corner may reach out by up to
    // twice the half width.
    if (right + pixels < 0 || bottom + pixels < 0 || left - pixels > static_cast<float>(output.x) ||
        top - pixels > static_cast<float>(output.y)) {
        return;
    }
    // Distance from the start to each point, which both paths use to blend colours: (0,0), (3,4),
    // (3,10) give 0, 5, 11.
    lengths.assign(screenPoints.size(), 0);
    for (std::size_t i = 1; i < screenPoints.size(); ++i) {
        lengths[i] = lengths[i - 1] + Vector2::Distance(screenPoints[i - 1], screenPoints[i]);
    }
    if (pixels <= THIN_PIXELS) {
        // A line thinner than a pixel is still drawn one pixel wide.
        DrawRuns(context, std::max(1, static_cast<int>(std::lround(pixels))));
    } else {
        DrawStrip(context, pixels / 2);
    }
}

// Tells whether the stored runs still fit, shifting them in place if the line only moved. Width
// and colours are compared first because both are baked into the runs and batches.
bool LineRenderer::ReuseRuns(int pixels) const {
    if (pixels != runPixels || runStart != startColor || runEnd != endColor ||
        runPoints.size() != screenPoints.size() || runPoints.empty()) {
        return false;
    }
    const Vector2 moved = screenPoints[0] - runPoints[0];
    const float dx = std::round(moved.x);
    const float dy = std::round(moved.y);
    // Only a whole-pixel move keeps each point at the same place within its pixel; after a move by
    // 0.5 the line could cover other pixels.
    if (std::abs(moved.x - dx) > 1e-3f || std::abs(moved.y - dy) > 1e-3f) {
        return false;
    }
    for (std::size_t i = 1; i < screenPoints.size(); ++i) {
        const Vector2 step = screenPoints[i] - runPoints[i];
        if (std::abs(step.x - moved.x) > 1e-3f || std::abs(step.y - moved.y) > 1e-3f) {
            return false;
        }
    }
    const int shiftX = static_cast<int>(dx);
    const int shiftY = static_cast<int>(dy);
    // Without a shift runPoints stays as it was, so tiny drifts are measured from the points the
    // runs were built for and cannot add up unnoticed.
    if (shiftX != 0 || shiftY != 0) {
        for (IntRect& run : runs) {
            run.x += shiftX;
            run.y += shiftY;
        }
        runPoints = screenPoints;
    }
    return true;
}

void LineRenderer::DrawRuns(DrawContext& context, int pixels) const {
    if (!ReuseRuns(pixels)) {
        BuildRuns(pixels);
    }
    const std::span<const IntRect> all(runs);
    for (const RunBatch& batch : batches) {
        context.renderer.FillRects(all.subspan(batch.first, batch.count), batch.color);
    }
}

void LineRenderer::BuildRuns(int pixels) const {
    runPoints = screenPoints;
    runPixels = pixels;
    runStart = startColor;
    runEnd = endColor;
    runs.clear();
    batches.clear();
    const float total = lengths.back();
    const bool blended = startColor != endColor && total > 0;
    // A step every few pixels at most: each step is a draw call of its own.
    const int steps = std::clamp(static_cast<int>(total / 6), 1, COLOR_STEPS);
    const auto colorOf = [this, steps](int step) {
        return Color::Lerp(startColor, endColor, static_cast<float>(step) / steps);
    };
    // A line of one colour stays in this first batch throughout.
    batches.push_back({startColor, 0, 0});
    int band = 0;
    const float offset = static_cast<float>(pixels) / 2;
    for (std::size_t i = 0; i + 1 < screenPoints.size(); ++i) {
        const Vector2 a = screenPoints[i];
        const Vector2 b = screenPoints[i + 1];
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        // Stepping along the longer axis gives one run per column or row, and the other coordinate
        // moves by at most one pixel per step, so no gaps open.
        const bool alongX = std::abs(dx) >= std::abs(dy);
        const float major0 = alongX ? a.x : a.y;
        const float delta = alongX ? dx : dy;
        const int from = static_cast<int>(std::floor(major0));
        const int to = static_cast<int>(std::floor(major0 + delta));
        const int step = to >= from ? 1 : -1;
        // The joint's pixel belongs to the segment before it.
        for (int at = i == 0 ? from : from + step;; at += step) {
            // Samples the segment at the pixel's centre. From 2.3 with a delta of 4, pixel 2 gives
            // 0.05, while pixel 6 gives 1.05 and is clamped to the segment's end.
            const float t = delta != 0 ? std::clamp((at + 0.5f - major0) / delta, 0.0f, 1.0f) : 0.0f;
            if (blended) {
                const float along = lengths[i] + t * (lengths[i + 1] - lengths[i]);
                // Rounds to the nearest step: 33 along a total of 60 with 10 steps is 5.5, so band
                // 6.
                const int now = static_cast<int>(along / total * steps + 0.5f);
                if (now != band) {
                    band = now;
                    batches.push_back({colorOf(band), runs.size(), 0});
                }
            }
            // Fetched again for each pixel, since the push_back above may move the batches in
            // memory.
            RunBatch& batch = batches.back();
            const float minor = alongX ? a.y + t * dy : a.x + t * dx;
            // Centres the thickness on the line: at 10.5 with 3 pixels the edge is 9, covering 9
            // to 11.
            const int edge = static_cast<int>(std::floor(minor - offset + 0.5f));
            const IntRect run = alongX ? IntRect{at, edge, 1, pixels} : IntRect{edge, at, pixels, 1};
            // Neighbouring pixels on the same row (or column) of one colour make one run.
            bool merged = false;
            // A batch with no runs yet must not extend the last run, which belongs to the previous
            // batch and its colour.
            if (batch.count > 0) {
                IntRect& last = runs.back();
                if (alongX && last.y == run.y && last.height == run.height &&
                    (last.x + last.width == run.x || run.x + 1 == last.x)) {
                    last.x = std::min(last.x, run.x);
                    last.width += 1;
                    merged = true;
                } else if (!alongX && last.x == run.x && last.width == run.width &&
                           (last.y + last.height == run.y || run.y + 1 == last.y)) {
                    last.y = std::min(last.y, run.y);
                    last.height += 1;
                    merged = true;
                }
            }
            if (!merged) {
                runs.push_back(run);
                ++batch.count;
            }
            if (at == to) {
                break;
            }
        }
    }
}

void LineRenderer::DrawStrip(DrawContext& context, float half) const {
    const float total = lengths.back();
    const auto colorAt = [&](std::size_t i) {
        return Color::Lerp(startColor, endColor, total > 0 ? lengths[i] / total : 0);
    };
    // One offset per point: the average of its segments' normals, lengthened to keep the width at corners.
    const std::size_t count = screenPoints.size();
    offsets.assign(count, Vector2{});
    for (std::size_t i = 0; i < count; ++i) {
        const Vector2 before = i > 0 ? Normal(screenPoints[i - 1], screenPoints[i]) : Vector2{};
        const Vector2 after = i + 1 < count ? Normal(screenPoints[i], screenPoints[i + 1]) : Vector2{};
        const Vector2 sum = before + after;
        const float length = sum.Length();
        // The normals cancel when the line turns straight back, and both are zero among repeated
        // points. There is no mitre direction then, so one segment's plain normal is used.
        if (length <= 1e-6f) {
            offsets[i] = (before == Vector2{} ? after : before) * half;
            continue;
        }
        const Vector2 mitre = sum / length;
        const Vector2 reference = before == Vector2{} ? after : before;
        // Dividing by the cosine keeps the edges parallel to the segments: at a right angle, half
        // 4 becomes 4 / 0.707, about 5.7. The floor of 0.5 holds sharp corners to twice the half
        // width.
        const float cosine = std::max(Vector2::Dot(mitre, reference), 1 / MITRE_LIMIT);
        offsets[i] = mitre * (half / cosine);
    }
    // Long segments go in short pieces: a software renderer fills each triangle's bounding box.
    const float piece = std::max(8.0f, 4 * half);
    vertices.clear();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const float span = lengths[i + 1] - lengths[i];
        // With half 3 a piece is at most 12 pixels, so a span of 100 is cut into 9.
        const int pieces = std::max(1, static_cast<int>(std::ceil(span / piece)));
        const Vector2 normal = Normal(screenPoints[i], screenPoints[i + 1]) * half;
        for (int k = 0; k < pieces; ++k) {
            const float t0 = static_cast<float>(k) / pieces;
            const float t1 = static_cast<float>(k + 1) / pieces;
            const Vector2 p0 = Vector2::Lerp(screenPoints[i], screenPoints[i + 1], t0);
            const Vector2 p1 = Vector2::Lerp(screenPoints[i], screenPoints[i + 1], t1);
            // Only the segment's ends take the corner offsets; inner cuts use the plain normal, so
            // neighbouring pieces share the same edge.
            const Vector2 o0 = k == 0 ? offsets[i] : normal;
            const Vector2 o1 = k + 1 == pieces ? offsets[i + 1] : normal;
            const Color c0 = Color::Lerp(colorAt(i), colorAt(i + 1), t0);
            const Color c1 = Color::Lerp(colorAt(i), colorAt(i + 1), t1);
            const Vertex a0{p0 + o0, c0};
            const Vertex a1{p0 - o0, c0};
            const Vertex b0{p1 + o1, c1};
            const Vertex b1{p1 - o1, c1};
            // Two triangles per piece, sharing the diagonal from a1 to b0.
            vertices.insert(vertices.end(), {a0, a1, b0, a1, b1, b0});
        }
    }
    context.renderer.DrawTriangles(vertices);
}

} // namespace Engine
