#pragma once

#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Kivvy {

// A badge mark on a button or row: shows or hides its icon.
class SimpleNotification : public Engine::Node {
public:
    explicit SimpleNotification(std::string name = "Notification") : Engine::Node(std::move(name)) {}

    void SetIcon(Engine::Image& image) { icon = Engine::Weak<Engine::Image>(&image); }
    Engine::Image* Icon() const { return icon.Get(); }

    // Nothing when no icon is set.
    virtual void SetNotification(bool on);

protected:
    SimpleNotification(const SimpleNotification& other) = default;
    std::unique_ptr<Engine::Node> CloneSelf() const override;
    void RemapClonedReferences(const Engine::CloneMap& clones) override { clones.Remap(icon); }

private:
    Engine::Weak<Engine::Image> icon;
};

} // namespace Kivvy
