/*
 * Checks that pressing a link inside a dialog's text opens the privacy page for the privacy link
 * and for nothing else. The test builds a dialog with two links, searches the laid-out text for a
 * point on each, presses there and reads the addresses the fake system was asked to open. The
 * address is a static setting shared by all tests, so a scope object puts it back. A second test
 * loads the game's real settings and checks that their address can be opened.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/os/Os.h"
#include "engine/render/Text.h"
#include "engine/scene/Canvas.h"
#include "support/SceneDriver.h"
#include "ui/DialogLook.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "ui/LinkedTextReader.h"

namespace {

using Kivvy::DialogSystem;

// Restores the setting a test changes.
class PrivacyUrlScope {
public:
    // The old value is copied in the initializer list, before the body overwrites the static
    // setting.
    explicit PrivacyUrlScope(std::string url) : previous(DialogSystem::PRIVACY_POLICY_URL) {
        DialogSystem::PRIVACY_POLICY_URL = std::move(url);
    }
    ~PrivacyUrlScope() { DialogSystem::PRIVACY_POLICY_URL = previous; }

private:
    std::string previous;
};

// A screen point over the text where the link with the id lies, or over no link at all.
std::optional<Engine::Vector2> PointOn(KivvyTest::SceneDriver& driver, const Engine::Text& text,
                                       const std::string* wanted) {
    const Engine::FloatRect world = text.WorldRect();
    const float screenHeight = static_cast<float>(driver.Canvas().ScreenSize().y);
    for (float y = world.y + 2; y < world.y + world.height; y += 4) {
        for (float x = world.x + 2; x < world.x + world.width; x += 4) {
            const std::string* link = text.LinkAt({x, y});
            if ((wanted == nullptr && link == nullptr) || (wanted != nullptr && link != nullptr && *link == *wanted)) {
                return Engine::Vector2{x, screenHeight - y};
            }
        }
    }
    return std::nullopt;
}

TEST(LinkedTextReaderTest, ThePrivacyLinkOpensThePageAndLeavesTheDialogOpen) {
    PrivacyUrlScope url("https://kivvy.example/privacy");
    KivvyTest::SceneDriver driver;
    auto& system =
        driver.Canvas().AddChild<DialogSystem>("DialogSystem", std::make_shared<Kivvy::DialogLook>(driver.Assets()));
    // The dialog system needs the fake system before any link is pressed, since that is where
    // opened addresses are recorded.
    system.SetOs(&driver.Os());
    driver.Step();
    Kivvy::DialogWindow* window = DialogSystem::TextDialog(
        "Age", "Please confirm your age. Read our <link=ID><u>privacy policy</u></link> or <link=other>this</link>.");
    ASSERT_NE(window, nullptr);
    // Lays out the new dialog, so that the text has the rectangle and link positions PointOn
    // searches.
    driver.Step();
    auto* text = window->ContentContainer().FindInChildren<Engine::Text>();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->FindChild("LinkedTextReader"), nullptr) << "a text with links gets a reader";

    const std::string privacy = "ID";
    const std::string other = "other";
    struct Case {
        const char* name;
        const std::string* link;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"beside the links", nullptr, {}},
        {"another link", &other, {}},
        {"the privacy link", &privacy, {"https://kivvy.example/privacy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so an address opened earlier cannot count for this one.
        driver.Os().openedUrls.clear();
        const std::optional<Engine::Vector2> point = PointOn(driver, *text, c.link);
        ASSERT_TRUE(point.has_value());
        driver.PressAt(*point);
        EXPECT_EQ(driver.Os().openedUrls, c.opened);
        EXPECT_EQ(DialogSystem::TopDialog(), window) << "the dialog stays";
    }
}

TEST(LinkedTextReaderTest, TheGamesSettingsNameAnOpenablePrivacyPage) {
    // Loading overwrites the shared setting, and the scope restores it when the test ends.
    PrivacyUrlScope url("");
    DialogSystem::LoadSettings(Engine::Paths::AssetsFolder() / "data");
    EXPECT_TRUE(Engine::Os::IsOpenableUrl(DialogSystem::PRIVACY_POLICY_URL)) << DialogSystem::PRIVACY_POLICY_URL;
}

} // namespace
