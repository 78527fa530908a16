/*
 * Lights and clears badges by node type, using a tree built by each instance and a static index
 * into it. The constructor builds the tree and fills the index; static calls such as
 * SetNotification and LinkNotifiableNode then look a node up with GetNode and do nothing when it
 * is missing. Persistent types live in a separate static set, so they survive the tree, and
 * EvaluateNotifications puts them back on a new one.
 */
#include "ui/InGameNotificationSystem.h"

#include "ui/INotifier.h"
#include "ui/NotifiableNodeView.h"

namespace Kivvy {

InGameNotificationSystem::InGameNotificationSystem()
    : root(std::make_unique<NotifiableNode>(NotifiableNodeType::Root)) {
    NotifiableNode& tasks = root->AddChild(NotifiableNodeType::Tasks);
    tasks.AddChild(NotifiableNodeType::CampaignTasks);
    tasks.AddChild(NotifiableNodeType::WeeklyTasks);
    tasks.AddChild(NotifiableNodeType::DailyTasks);
    root->AddChild(NotifiableNodeType::Shop).AddChild(NotifiableNodeType::DailyDeals);
    NotifiableNode& parts = root->AddChild(NotifiableNodeType::TruckDetail).AddChild(NotifiableNodeType::Parts);
    parts.AddChild(NotifiableNodeType::PartSlot1);
    parts.AddChild(NotifiableNodeType::PartSlot2);
    parts.AddChild(NotifiableNodeType::PartSlot3);

    // The index is static and may still point into an earlier tree. try_emplace would keep those
    // old entries, so they are cleared before this tree is indexed.
    nodes.clear();
    IndexNodes(*root);
    current = this;
}

InGameNotificationSystem::~InGameNotificationSystem() {
    // If a newer instance was built before this one dies, current and the index already belong to
    // that one and must stay as they are.
    if (current == this) {
        nodes.clear();
        current = nullptr;
    }
}

void InGameNotificationSystem::IndexNodes(NotifiableNode& node) {
    // Depth first from the root; the first node of a type wins.
    nodes.try_emplace(node.Type(), &node);
    for (const std::unique_ptr<NotifiableNode>& child : node.Children()) {
        IndexNodes(*child);
    }
}

void InGameNotificationSystem::Initialize(const std::set<NotifiableNodeType>& savedPersistentNotifications) {
    activePersistentNotifications = savedPersistentNotifications;
}

void InGameNotificationSystem::SetNotification(NotifiableNodeType type, bool on, bool persistent) {
    NotifiableNode* node = GetNode(type);
    if (node == nullptr) {
        return;
    }
    node->SetNotification(on, persistent);
    if (persistent) {
        if (on) {
            activePersistentNotifications.insert(type);
        } else {
            activePersistentNotifications.erase(type);
        }
    }
}

bool InGameNotificationSystem::IsNotificationActive(NotifiableNodeType type) {
    const NotifiableNode* node = GetNode(type);
    return node != nullptr && node->IsNotificationActive();
}

void InGameNotificationSystem::EvaluateNotifications(const std::vector<INotifier*>& notifiers) {
    // Notifiers go first, so a badge one of them clears is lit again below if its type is in the
    // persistent set.
    for (INotifier* notifier : notifiers) {
        if (notifier != nullptr) {
            notifier->EvaluateNotifications();
        }
    }
    // A copy: lighting a badge writes to the set being walked.
    const std::set<NotifiableNodeType> persistent = activePersistentNotifications;
    for (const NotifiableNodeType type : persistent) {
        SetNotification(type, true, true);
    }
}

void InGameNotificationSystem::LinkNotifiableNode(NotifiableNodeView& view) {
    if (NotifiableNode* node = GetNode(view.Type())) {
        node->AddNotificationObject(view);
    }
}

NotifiableNode* InGameNotificationSystem::GetNode(NotifiableNodeType type) {
    const auto found = nodes.find(type);
    return found != nodes.end() ? found->second : nullptr;
}

} // namespace Kivvy
