#include "app/BootScene.h"

#include <memory>
#include <utility>

#include "app/GameScene.h"
#include "app/TitleArt.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "engine/render/Text.h"
#include "ui/DialogLook.h"
#include "ui/FirebaseUserIdDisplayer.h"
#include "ui/WidgetArt.h"
#include "ui/DialogSystem.h"

namespace Kivvy {

GameInitializer& BootScene::Build(Engine::Scene& scene, BootServices services, Engine::Os* os) {
    auto& canvas = scene.Root().AddChild<Engine::Canvas>("Canvas");
    BuildTitleArt(canvas);

    // Shown once the cloud read has run: the account id the player can copy for support.
    auto& userIdToCopy = canvas.AddChild<FirebaseUserIdDisplayer>("UserIdToCopy");
    userIdToCopy.Rect().Place({0, 0}, {4, 3}, {200, 8});
    userIdToCopy.SetActive(false);

    std::shared_ptr<IDialogLook> look;
    if (const Engine::Assets* assets = scene.GetAssets()) {
        look = std::make_shared<DialogLook>(*assets);
        Engine::Text& label = AddLabel(userIdToCopy, "UserId", *assets, "snow");
        label.Rect().Stretch();
        userIdToCopy.userIdLabel = Engine::Weak<Engine::Text>(&label);
    }
    canvas.AddChild<DialogSystem>("DialogSystem", std::move(look)).SetOs(os);

    auto& initializer = canvas.AddChild<GameInitializer>("GameInitializer", std::move(services));
    initializer.gameScene = GameScene::NAME;
    initializer.userIdToCopy = Engine::Weak<Engine::Node>(&userIdToCopy);
    initializer.safeZone = Engine::Weak<Engine::Node>(&userIdToCopy);
    return initializer;
}

} // namespace Kivvy
