/*
 * Boots the whole application headless in a temporary data folder, answers the age dialog and
 * checks the game scene it reaches. It then sends Escape key events to the host: during the
 * tutorial they do nothing, afterwards they open a quit dialog whose second button asks the
 * application to quit. A frame is stepped after each key event before the result is read.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>
#include <string>

#include "app/GameScene.h"
#include "app/KivvyApp.h"
#include "engine/app/Application.h"
#include "engine/core/Clock.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "shell/Game.h"
#include "support/BootDriver.h"
#include "support/DataFolderVariable.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "world/City.h"

namespace {

// Points the data folder at a fresh temporary one for the test's life.
class DataFolderScope {
public:
    DataFolderScope()
        : folder(std::filesystem::temp_directory_path() / ("kivvy_app_test_" + std::to_string(::getpid()))),
          variable(folder) {
        // Clears what an earlier run with the same process id may have left behind.
        std::filesystem::remove_all(folder);
    }
    ~DataFolderScope() {
        std::error_code error;
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(folder, error);
    }

private:
    // Declared before the variable, which is constructed from it.
    std::filesystem::path folder;
    KivvyTest::DataFolderVariable variable;
};

SDL_Event EscapeDown() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_ESCAPE;
    return event;
}

TEST(GameSceneTest, TheAppBootsThroughTheAgeDialogIntoTheGameSceneAndEscapeAsksBeforeQuitting) {
    // Declared first and so destroyed last: the folder is removed after the application has gone.
    DataFolderScope data;
    Engine::ManualWallClock wall;
    Kivvy::KivvyApp host;
    Engine::AppOptions options;
    options.headless = true;
    options.width = 640;
    options.height = 360;
    Engine::Application application(options, host, wall);
    ASSERT_TRUE(application.Initialize());
    application.StepFrame(1.0 / 60.0);
    EXPECT_EQ(host.ActiveGame(), nullptr) << "the boot asks for the age confirmation first";
    EXPECT_EQ(Kivvy::DialogSystem::TopDialog() != nullptr ? Kivvy::DialogSystem::TopDialog()->Header() : "",
              "Age Confirmation");
    ASSERT_TRUE(KivvyTest::BootIntoGame(host, application));

    Kivvy::Game* game = host.ActiveGame();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(Kivvy::Game::Initialized);
    EXPECT_FALSE(game->Cities().empty()) << "the authored map";
    EXPECT_EQ(game->activeScreen.Get(), game->GetScreen<Kivvy::City>()) << "the game opens on the city screen";
    EXPECT_EQ(host.Scenes()->ActiveScene()->Find("Canvas/Backdrop"), nullptr) << "no title picture under it";

    // During the forced tutorial the back key does nothing.
    host.HandleEvent(application, EscapeDown());
    application.StepFrame(1.0 / 60.0);
    EXPECT_FALSE(Kivvy::DialogSystem::IsDialogVisible());

    // Set directly to leave the forced tutorial, which otherwise swallows the key.
    game->saveData.tutorialFinished = true;
    host.HandleEvent(application, EscapeDown());
    application.StepFrame(1.0 / 60.0);
    Kivvy::DialogWindow* quit = Kivvy::DialogSystem::TopDialog();
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->Header(), "Quit game");
    // No new key event is sent, so a key wrongly counted again would show up in this frame.
    application.StepFrame(1.0 / 60.0);
    EXPECT_TRUE(Kivvy::DialogSystem::IsDialogVisible()) << "the key counts only on the frame it went down";

    quit->ButtonAt(1)->Click();
    EXPECT_TRUE(application.QuitRequested());
}

} // namespace
