/*
 * Builds the node tree of the boot scene and returns the object that runs the boot. The title art
 * goes in first, then the hidden user id panel, the dialog system and the initializer, which
 * receives the services and weak handles to the panel. Art and the copy button are optional:
 * without assets the panel stays bare, and without an Os it has a label but no button.
 */
#include "app/BootScene.h"

#include <memory>
#include <utility>

#include "app/GameScene.h"
#include "app/TitleArt.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "ui/CopyTextToClipboard.h"
#include "ui/DialogLook.h"
#include "ui/FirebaseUserIdDisplayer.h"
#include "ui/WidgetArt.h"
#include "ui/DialogSystem.h"

namespace Kivvy {
namespace {

// Reference pixels of the 320 x 180 layout.
constexpr float COPY_BUTTON_WIDTH = 30;
constexpr float COPY_BUTTON_HEIGHT = 13;

} // namespace

GameInitializer& BootScene::Build(Engine::Scene& scene, BootServices services, Engine::Os* os) {
    auto& canvas = scene.Root().AddChild<Engine::Canvas>("Canvas");
    BuildTitleArt(canvas);

    // Shown once the cloud read has run: the account id the player can copy for support.
    auto& userIdToCopy = canvas.AddChild<FirebaseUserIdDisplayer>("UserIdToCopy");
    userIdToCopy.Rect().Place({0, 0}, {4, 3}, {260, COPY_BUTTON_HEIGHT});
    userIdToCopy.SetActive(false);

    // Stays null when the scene has no assets; the dialog system is created either way.
    std::shared_ptr<IDialogLook> look;
    if (const Engine::Assets* assets = scene.GetAssets()) {
        look = std::make_shared<DialogLook>(*assets);
        Engine::Text& label = AddLabel(userIdToCopy, "UserId", *assets, "ink"); // on the sand
        label.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
        // With a copy button the text starts at 30 + 4 = 34 pixels, clear of the button; without
        // one it uses the full width.
        label.Rect().Stretch(os != nullptr ? COPY_BUTTON_WIDTH + 4 : 0, 0, 0, 0);
        userIdToCopy.userIdLabel = Engine::Weak<Engine::Text>(&label);
        if (os != nullptr) {
            // The copier is the button's own object, so a copier without a label hides its button.
            auto& copy = userIdToCopy.AddChild<CopyTextToClipboard>("Copy", *os);
            copy.Rect().Place({0, 0.5f}, {0, 0}, {COPY_BUTTON_WIDTH, COPY_BUTTON_HEIGHT});
            copy.labelToCopy = Engine::Weak<Engine::Text>(&label);
            Engine::Button& button = AddPushButton(copy, "Button", "gray", "COPY", *assets);
            button.Rect().Stretch();
            (void)button.onClick.Add([target = Engine::Weak<CopyTextToClipboard>(&copy)] {
                // The click handler holds a weak handle, so a click after the copier is gone does
                // nothing.
                if (CopyTextToClipboard* copier = target.Get()) {
                    copier->CopyText();
                }
            });
        }
    }
    canvas.AddChild<DialogSystem>("DialogSystem", std::move(look)).SetOs(os);

    auto& initializer = canvas.AddChild<GameInitializer>("GameInitializer", std::move(services));
    initializer.gameScene = GameScene::NAME;
    // The same panel fills both roles, so moving or replacing it affects both handles.
    initializer.userIdToCopy = Engine::Weak<Engine::Node>(&userIdToCopy);
    initializer.safeZone = Engine::Weak<Engine::Node>(&userIdToCopy);
    return initializer;
}

} // namespace Kivvy
