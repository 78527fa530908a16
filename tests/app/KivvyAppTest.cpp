/*
 * Renders the first frame of the app's own boot scene without a window, then checks the title's
 * text, scale and position by reading single pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/KivvyApp.h"
#include "engine/render/Assets.h"
#include "engine/render/Text.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessScene.h"

namespace {

TEST(KivvyAppTest, FirstFrameShowsTheNameOnAPanel) {
    KivvyTest::HeadlessScene scene({1280, 720}, &Kivvy::KivvyApp::BuildBootScene);
    scene.Step();
    if (const char* folder = std::getenv("KIVVY_SCREENSHOT_DIR")) {
        EXPECT_TRUE(scene.SaveScreenshot(std::filesystem::path(folder) / "kivvy_first_frame.png"));
    }
    const auto* title = dynamic_cast<Engine::Text*>(scene.Scene().Find("Canvas/Panel/Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), "KIVVY");
    EXPECT_EQ(scene.Canvas().ScaleFactor(), 4);

    // The name is centred on the panel, its capitals in the middle of its height, in whole art pixels.
    const Engine::FloatRect panel = scene.Scene().Find("Canvas/Panel")->WorldRect();
    const int width = static_cast<int>(title->PreferredWidth());
    EXPECT_EQ(width, 27) << "K, I, V, V, Y with a column between";
    // Halving in art pixels before multiplying by 4 keeps the result on the art grid. A panel 400
    // wide would give (100 - 27) / 2 = 36, so the text starts 144 screen pixels in.
    const int left = static_cast<int>(panel.x) + (static_cast<int>(panel.width / 4) - width) / 2 * 4;
    // World y runs upwards and pixel rows downwards, hence the subtraction from 720. The 7 is the
    // capitals' height in art pixels.
    const int row = 720 - static_cast<int>(panel.y + panel.height) + (static_cast<int>(panel.height / 4) - 7) / 2 * 4;
    const Engine::Color ink = scene.Assets().Colors().Find("ink").value();
    const Engine::Color cream = scene.Assets().Colors().Find("cream").value();
    EXPECT_EQ(scene.PixelAt(left + 1, row + 1).ToHexRgba(), ink.ToHexRgba()) << "the K's stem";
    // Three pixels left of the text falls inside the neighbouring art pixel, which is four wide.
    EXPECT_EQ(scene.PixelAt(left - 3, row + 1).ToHexRgba(), cream.ToHexRgba()) << "the panel beside it";
}

} // namespace
