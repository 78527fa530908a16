/*
 * Sizes and places children in a grid of equal cells. Layout calls Calculate and then Arrange for
 * the horizontal axis before either for the vertical one, and the grid relies on that order: the
 * row count in Calculate depends on a width that is already settled. Cell positions on both axes
 * are set only in the vertical Arrange.
 */
#include "engine/scene/GridLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/scene/Node.h"

namespace Engine {
namespace {
// Rounds up, so a part-filled line counts as a line: 7 children at 3 per line give 3. A divisor of
// zero or less returns the count itself, one child per line.
int CeilDiv(int count, int per) {
    return per <= 0 ? count : (count + per - 1) / per;
}

// How many cells of a size fit into a length; the small allowance absorbs rounding of exact fits.
int CellsThatFit(float length, float cell, float gap) {
    if (cell + gap <= 0) {
        return INT_MAX;
    }
    // N cells have only N - 1 gaps, so one gap is added to the length before dividing: length 52,
    // cell 16 and gap 2 give 54 / 18 = 3. The result is at least 1, even when not one cell fits.
    return std::max(1, static_cast<int>(std::floor((length + gap + 0.001f) / (cell + gap))));
}
} // namespace

LayoutSizes GridLayout::Calculate(const Node& node, std::span<Node* const> children, Axis axis) const {
    const int count = static_cast<int>(children.size());
    const float pad = PaddingAlong(axis);
    if (axis == Axis::Horizontal) {
        int minColumns = 1;
        // A flexible grid prefers a roughly square shape: 10 children ask for 4 columns, while the
        // minimum stays at one.
        int preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        if (constraint == Constraint::FixedColumnCount) {
            minColumns = preferredColumns = constraintCount;
        } else if (constraint == Constraint::FixedRowCount) {
            minColumns = preferredColumns = CeilDiv(count, constraintCount);
        }
        const auto width = [&](int columns) { return pad + (cellSize.x + spacing.x) * columns - spacing.x; };
        return {width(minColumns), width(std::max(minColumns, preferredColumns)), 0};
    }
    int rows = 0;
    if (constraint == Constraint::FixedColumnCount) {
        rows = CeilDiv(count, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = constraintCount;
    } else {
        // Uses the width set in the horizontal pass, so a narrower node yields fewer columns and
        // asks for more height.
        const int columns = CellsThatFit(node.Size().x - PaddingAlong(Axis::Horizontal), cellSize.x, spacing.x);
        rows = CeilDiv(count, columns);
    }
    const float height = pad + (cellSize.y + spacing.y) * rows - spacing.y;
    return {height, height, 0};
}

void GridLayout::Arrange(const Node& node, std::span<Node* const> children, Axis axis) const {
    if (axis == Axis::Horizontal) {
        // Sizes first; positions of both axes follow in the vertical step, when the node's height is known.
        for (Node* child : children) {
            SetChildAlongAxis(*child, Axis::Horizontal, 0, cellSize.x);
            SetChildAlongAxis(*child, Axis::Vertical, 0, cellSize.y);
        }
        return;
    }
    const int count = static_cast<int>(children.size());
    if (count == 0) {
        return;
    }
    const Vector2 size = node.Size();
    int columns = 1;
    int rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        columns = std::max(1, constraintCount);
        rows = CeilDiv(count, columns);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        columns = CeilDiv(count, rows);
    } else {
        columns = CellsThatFit(size.x - PaddingAlong(Axis::Horizontal), cellSize.x, spacing.x);
        rows = CellsThatFit(size.y - PaddingAlong(Axis::Vertical), cellSize.y, spacing.y);
    }
    // The Corner values encode both sides: LowerLeft is 2, giving cornerX 0 and cornerY 1.
    // Reordering the enum would break this.
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int perLine = 0;
    int usedColumns = 0;
    int usedRows = 0;
    if (startAxis == Axis::Horizontal) {
        perLine = columns;
        usedColumns = std::clamp(columns, 1, count);
        usedRows = std::clamp(rows, 1, CeilDiv(count, perLine));
    } else {
        // Filling by columns can use fewer columns than the constraint: 4 children with 3 fixed
        // columns give 2 rows, so only 2 columns are used and aligned.
        perLine = rows;
        usedRows = std::clamp(rows, 1, count);
        usedColumns = std::clamp(columns, 1, CeilDiv(count, perLine));
    }
    const float requiredX = usedColumns * cellSize.x + (usedColumns - 1) * spacing.x;
    const float requiredY = usedRows * cellSize.y + (usedRows - 1) * spacing.y;
    const float startX = StartOffset(node, Axis::Horizontal, requiredX);
    const float startY = StartOffset(node, Axis::Vertical, requiredY);
    for (int i = 0; i < count; ++i) {
        int x = startAxis == Axis::Horizontal ? i % perLine : i / perLine;
        int y = startAxis == Axis::Horizontal ? i / perLine : i % perLine;
        // Mirrors the index within the used columns, so with 3 of them the first child lands in
        // column 2.
        if (cornerX == 1) {
            x = usedColumns - 1 - x;
        }
        if (cornerY == 1) {
            y = usedRows - 1 - y;
        }
        SetChildAlongAxis(*children[i], Axis::Horizontal, startX + (cellSize.x + spacing.x) * x, cellSize.x);
        SetChildAlongAxis(*children[i], Axis::Vertical, startY + (cellSize.y + spacing.y) * y, cellSize.y);
    }
}

} // namespace Engine
