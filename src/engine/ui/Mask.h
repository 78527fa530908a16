#pragma once

#include "engine/render/Image.h"

namespace Engine {

// Clips its children to its rect, for drawing and for presses. It catches the pointer over its whole rect (a
// scroll view's viewport is dragged where it is empty); its own picture is clear unless given a colour.
class Mask : public Image {
public:
    explicit Mask(std::string name = "Mask");

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<Mask>(*this); }
    bool ClipsChildren() const override { return true; }
};

} // namespace Engine
