#pragma once

#include "ui/NotifiableNodeView.h"
#include "ui/SimpleNotification.h"

namespace Kivvy {

// A badge mark bound to one node of the badge tree by type: it attaches itself when it first wakes and looks
// at its node again every time it is shown.
class NotifiableNodeNotification final : public SimpleNotification {
public:
    explicit NotifiableNodeNotification(NotifiableNodeType type, std::string name = "Notification")
        : SimpleNotification(std::move(name)), view(*this, type) {}

    NotifiableNodeType Type() const { return view.Type(); }
    // The tree node it is attached to; none before it wakes or once the tree is gone.
    NotifiableNode* BadgeNode() const { return view.Node(); }

protected:
    void Awake() override { attachPending = true; }
    void OnEnable() override;
    std::unique_ptr<Engine::Node> CloneSelf() const override;

private:
    // The tree's handle on this mark.
    class View final : public NotifiableNodeView {
    public:
        View(SimpleNotification& owner, NotifiableNodeType type) : NotifiableNodeView(type), owner(owner) {}
        void SetNotification(bool on) override { owner.SetNotification(on); }

    private:
        SimpleNotification& owner;
    };

    View view;
    bool attachPending = false;
};

} // namespace Kivvy
