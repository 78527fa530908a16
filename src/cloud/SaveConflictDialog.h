#pragma once

#include <functional>
#include <memory>

#include "engine/core/Color.h"
#include "shell/SaveChoice.h"

namespace Engine {
class Assets;
class Node;
} // namespace Engine

namespace Kivvy {

class DialogWindow;
struct SaveSummary;

// The modal choice between the cloud copy and the device save, the two compared side by side. Only its two
// buttons close it: the back key is ignored.
class SaveConflictDialog {
public:
    static constexpr const char* HIGHLIGHT_COLOR = "#8CE05A";
    static constexpr const char* MUTED_COLOR = "#9AA3AD";
    static constexpr const char* HEADER = "Which progress to keep?";
    static constexpr const char* UNREADABLE_LINE = "One of the saves could not be read in full.";
    static const Engine::Color PanelColor;
    static const Engine::Color PanelHeaderColor;

    // Opens the dialog on the dialog system; onChoice gets the side the player keeps, once. None when no
    // dialog system is in the scene.
    static DialogWindow* Show(const SaveSummary& cloud, const SaveSummary& device,
                              std::function<void(SaveSide kept)> onChoice);

    // The two panels side by side, each comparing its figures with the other's when both have them.
    static std::unique_ptr<Engine::Node> ComparisonPanels(const SaveSummary& cloud, const SaveSummary& device,
                                                          const Engine::Assets& assets);
};

} // namespace Kivvy
