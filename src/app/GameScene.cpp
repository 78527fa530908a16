#include "app/GameScene.h"

#include "app/TitleArt.h"
#include "engine/render/Image.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "shell/Game.h"
#include "ui/CanvasPixelScaler.h"
#include "ui/DialogSystem.h"
#include "ui/TopPanel.h"

namespace Kivvy {
namespace {

// The popup tint: half-dark over everything below the top popup.
constexpr Engine::Color POPUP_TINT_COLOR{0, 0, 0, 0.5f};

} // namespace

Game& GameScene::Build(Engine::Scene& scene, GameContext context) {
    auto& canvas = scene.Root().AddChild<Engine::Canvas>("Canvas");
    auto& scaler = canvas.AddChild<CanvasPixelScaler>("CanvasPixelScaler");

    // Shown until the screens cover it.
    auto& backdrop = canvas.AddChild<Engine::Node>("Backdrop");
    backdrop.Rect().Stretch();
    BuildTitleArt(backdrop);

    // The controller's own children are the full screens, then the top bar, then the popups.
    auto& game = canvas.AddChild<Game>(std::move(context));
    auto& topPanel = game.AddChild<TopPanel>("TopPanel");
    topPanel.Rect().Stretch();
    auto& popups = game.AddChild<Engine::Node>("Popups");
    popups.Rect().Stretch();
    auto& tint = popups.AddChild<Engine::Image>("PopupTint");
    tint.Rect().Stretch();
    tint.SetColor(POPUP_TINT_COLOR);
    tint.SetActive(false);

    game.canvasPixelScaler = Engine::Weak<CanvasPixelScaler>(&scaler);
    game.topPanel = Engine::Weak<TopPanel>(&topPanel);
    game.popups = Engine::Weak<Engine::Node>(&popups);
    game.popupTint = Engine::Weak<Engine::Node>(&tint);

    canvas.AddChild<DialogSystem>("DialogSystem");
    return game;
}

} // namespace Kivvy
