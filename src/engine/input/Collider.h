#pragma once

#include "engine/scene/Node.h"

namespace Engine {

// Where a world object catches the pointer: a box (centred on the node, turned by an angle) or a circle, in
// the node's own units. Pointer events go up from it to the nearest handler, as from any interface node.
class Collider : public Node {
public:
    explicit Collider(std::string name = "Collider");

    void SetBox(Vector2 size, float rotationDegrees = 0);
    void SetCircle(float radius);
    void SetRotation(float degrees) { rotationDegrees = degrees; }
    float Rotation() const { return rotationDegrees; }
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<Collider>(*this); }
    bool IsRaycastTarget() const override { return interactable; }
    bool HitTest(Vector2 local) const override;

private:
    enum class Shape : std::uint8_t { Box, Circle };
    Shape shape = Shape::Box;
    Vector2 boxSize;
    float radius = 0;
    float rotationDegrees = 0;
    bool interactable = true;
};

} // namespace Engine
