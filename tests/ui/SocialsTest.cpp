/*
 * Checks that a social link opens its address at once while its static event follows about three
 * seconds later, on a timer of its own. The fixture subscribes to the three events before the
 * scene starts, opens the popup from the top panel and gathers the raised names in one vector. The
 * tests tap links, step the harness through simulated time and compare that vector and the
 * addresses the harness recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/os/Os.h"
#include "engine/ui/Button.h"
#include "engine/scene/Scene.h"
#include "shell/Game.h"
#include "support/GameSceneHarness.h"
#include "ui/Socials.h"

namespace {

using Kivvy::Socials;
using Kivvy::TopPanelFlags;
using KivvyTest::GameSceneHarness;
using Root = KivvyTest::NumberedScreen<1>;

class SocialsTest : public ::testing::Test {
protected:
    SocialsTest()
        : harness(
              {.arrange = [](GameSceneHarness& h) { h.AddScreen<Root>("Root", TopPanelFlags::INFO, false, true); }}) {
        discordLink = Socials::onOpenDiscord.Add([this] { raised.push_back("discord"); });
        facebookLink = Socials::onOpenFacebook.Add([this] { raised.push_back("facebook"); });
        instagramLink = Socials::onOpenInstagram.Add([this] { raised.push_back("instagram"); });
        harness.Start();
        harness.Game().topPanel->OpenSocials();
        popup = harness.Game().GetScreen<Socials>();
        harness.Advance(1.0 / 60.0);
    }

    void Wait(double seconds) {
        // Frames of a tenth of a second, as the game would step them.
        for (double left = seconds; left > 1e-9; left -= 0.1) {
            // The last frame is cut to what is left, so Wait(0.2) makes two full frames. The
            // loop's 1e-9 bound keeps the rounding rest of the repeated subtraction from adding a
            // tiny extra one.
            harness.Advance(left < 0.1 ? left : 0.1);
        }
    }

    GameSceneHarness harness;
    Socials* popup = nullptr;
    std::vector<std::string> raised;
    // Declared after raised, so the connections are destroyed before the vector their handlers
    // write to.
    Engine::ScopedConnection discordLink;
    Engine::ScopedConnection facebookLink;
    Engine::ScopedConnection instagramLink;
};

TEST_F(SocialsTest, ALinkOpensAndItsEventFollowsThreeSecondsLaterOnceForARepeat) {
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(harness.Game().activeScreen.Get(), popup) << "opened from the top bar";
    popup->OpenDiscord();
    EXPECT_EQ(harness.os.openedUrls, (std::vector<std::string>{popup->discordLink}));
    EXPECT_FALSE(popup->discordLink.empty()) << "the address is a setting";
    Wait(2.9);
    EXPECT_TRUE(raised.empty());
    Wait(0.2);
    EXPECT_EQ(raised, (std::vector<std::string>{"discord"}));

    // A second tap within the wait starts it over: one event, three seconds after the second tap.
    raised.clear();
    popup->OpenDiscord();
    Wait(2);
    popup->OpenDiscord();
    // Now four seconds from the first tap but two from the second; an uncancelled first wait would
    // have ended at three.
    Wait(2);
    EXPECT_TRUE(raised.empty()) << "the first raise was cancelled";
    Wait(1.1);
    EXPECT_EQ(raised, (std::vector<std::string>{"discord"}));
    Wait(5);
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(SocialsTest, TheWaitOutlivesThePopupAndEachLinkHasItsOwn) {
    popup->OpenFacebook();
    Wait(1);
    popup->OpenInstagram();
    harness.Game().NavigateBack(false); // off to the browser and back
    EXPECT_FALSE(popup->ActiveSelf());
    // Facebook was tapped at 0 s and Instagram at 1 s, so 3.1 s is past the first event and short
    // of the second, due at 4 s.
    Wait(2.1);
    EXPECT_EQ(raised, (std::vector<std::string>{"facebook"}));
    Wait(1);
    EXPECT_EQ(raised, (std::vector<std::string>{"facebook", "instagram"}));
    EXPECT_EQ(harness.os.openedUrls, (std::vector<std::string>{popup->facebookLink, popup->instagramLink}));
}

TEST_F(SocialsTest, TheButtonsOpenTheirLinksAndTheOtherGamesRaiseNothing) {
    // The ASSERT returns from the lambda alone; the test itself goes on after a missing button.
    const auto click = [this](const char* name) {
        auto* button = dynamic_cast<Engine::Button*>(harness.Scene().Find(popup->Path() + "/Window/" + name));
        ASSERT_NE(button, nullptr) << name;
        button->Click();
    };
    click("Instagram");
    click("MoreGames");
    EXPECT_EQ(harness.os.openedUrls, (std::vector<std::string>{popup->instagramLink, popup->veltranoGamesLink}));
    Wait(3.1);
    EXPECT_EQ(raised, (std::vector<std::string>{"instagram"}));
    // Every address of the settings is one the game may open.
    for (const std::string& address :
         {popup->discordLink, popup->facebookLink, popup->instagramLink, popup->veltranoGamesLink}) {
        EXPECT_TRUE(Engine::Os::IsOpenableUrl(address)) << address;
    }
}

} // namespace
