#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "ui/NotifiableNode.h"
#include "ui/NotifiableNodeType.h"

namespace Kivvy {

class INotifier;
class NotifiableNodeView;

// The badge tree and the switches game code calls by node type:
//   Root
//     Tasks: CampaignTasks, WeeklyTasks, DailyTasks
//     Shop: DailyDeals
//     TruckDetail: Parts: PartSlot1, PartSlot2, PartSlot3
// The game scene owns one instance, which builds the tree; the switches and the set of persistent badges are
// static and outlive a scene restart. The save record keeps the persistent set as numbers: the loader hands
// it to Initialize and the writer copies ActivePersistentNotifications back.
class InGameNotificationSystem {
public:
    // Builds the tree, every badge dark, and makes it the one the switches act on.
    InGameNotificationSystem();
    // The switches find no nodes until the next tree is built.
    ~InGameNotificationSystem();
    InGameNotificationSystem(const InGameNotificationSystem&) = delete;
    InGameNotificationSystem& operator=(const InGameNotificationSystem&) = delete;

    const NotifiableNode& Root() const { return *root; }

    // Adopts the loaded save's persistent badges; they light at the next EvaluateNotifications.
    static void Initialize(const std::set<NotifiableNodeType>& savedPersistentNotifications);
    static const std::set<NotifiableNodeType>& ActivePersistentNotifications() { return activePersistentNotifications; }

    // No node of that type: nothing. A persistent switch records the type as on or off even when the node
    // refuses the change (a clear while a child is lit).
    static void SetNotification(NotifiableNodeType type, bool on, bool persistent);
    static bool IsNotificationActive(NotifiableNodeType type);
    // Each notifier in order, then every persistent badge lit again.
    static void EvaluateNotifications(const std::vector<INotifier*>& notifiers);
    // Attaches the view to the node of its type; nothing when there is none.
    static void LinkNotifiableNode(NotifiableNodeView& view);
    // The first node of that type in the tree, or none.
    static NotifiableNode* GetNode(NotifiableNodeType type);

private:
    void IndexNodes(NotifiableNode& node);

    std::unique_ptr<NotifiableNode> root;

    static inline std::map<NotifiableNodeType, NotifiableNode*> nodes;
    static inline std::set<NotifiableNodeType> activePersistentNotifications;
    // The instance whose tree `nodes` points into.
    static inline const InGameNotificationSystem* current = nullptr;
};

} // namespace Kivvy
