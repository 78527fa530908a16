/*
 * Opens the privacy question as a dialog and passes the player's choice to the caller's function
 * at most once. Present only reports whether Open got a window; when there is no dialog system,
 * the function is dropped without being called.
 */
#include "ui/ConsentDialog.h"

#include <memory>
#include <utility>

#include "engine/render/Assets.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "ui/DialogSystem.h"

namespace Kivvy {

bool ConsentDialog::Present(std::function<void(bool accepted)> answered) {
    return Open(std::move(answered)) != nullptr;
}

DialogWindow* ConsentDialog::Open(std::function<void(bool accepted)> answered) {
    DialogSystem* system = DialogSystem::Instance();
    if (system == nullptr) {
        return nullptr;
    }
    const Engine::Assets* assets = system->GetScene() != nullptr ? system->GetScene()->GetAssets() : nullptr;
    const Engine::Sprite* shield = assets != nullptr ? &assets->GetSprite("ui/ads/shield") : nullptr;
    // Both buttons answer; whichever comes first is the answer.
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(answered));
    const auto answer = [shared](bool accepted) {
        // The function is moved out and the shared slot emptied before the call, so a second
        // answer, even one made from inside the call, finds nothing to run.
        std::function<void(bool)> tell = std::move(*shared);
        *shared = nullptr;
        if (tell) {
            tell(accepted);
        }
    };
    // A minimum width of 64 evens out the two buttons; the height of 0 leaves that dimension to
    // the look.
    constexpr Engine::Vector2 SAME_SIZE{64, 0};
    const std::vector<ButtonData> buttons = {
        {false, "REJECT", ButtonColor::Gray, [answer] { answer(false); }, SAME_SIZE, DialogButtonType::Cancel,
         DialogButtonPostAction::Close},
        {false, "ACCEPT", ButtonColor::Green, [answer] { answer(true); }, SAME_SIZE, DialogButtonType::Confirm,
         DialogButtonPostAction::Close},
    };
    std::vector<std::unique_ptr<Engine::Node>> content;
    content.push_back(DialogSystem::TextContent(
        TextContentData{TEXT, Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Top}));
    DialogWindow* window = DialogSystem::Dialog(HEADER, shield, std::move(content), buttons);
    // This marks whichever dialog is on top, so it has to follow the opening directly, while the
    // new window is still the newest.
    DialogSystem::IgnoreBackOnTop();
    return window;
}

} // namespace Kivvy
