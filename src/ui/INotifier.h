#pragma once

namespace Kivvy {

// A game system that recomputes its own badges (the task system, the truck detail and parts screens).
class INotifier {
public:
    virtual ~INotifier() = default;
    virtual void EvaluateNotifications() = 0;
};

} // namespace Kivvy
