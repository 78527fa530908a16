#pragma once

#include "engine/scene/LayoutGroup.h"

namespace Engine {

// Children in cells of one size, filled row by row (or column by column) from a start corner.
class GridLayout final : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    std::unique_ptr<LayoutGroup> Clone() const override { return std::make_unique<GridLayout>(*this); }
    LayoutSizes Calculate(const Node& node, std::span<Node* const> children, Axis axis) const override;
    void Arrange(const Node& node, std::span<Node* const> children, Axis axis) const override;

    Vector2 cellSize{16, 16};
    Vector2 spacing;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
};

} // namespace Engine
