/*
 * Checks which addresses may be opened, first through IsOpenableUrl and then through OpenUrl, and
 * that an SdlOs without a window still keeps clipboard text and passes Quit on to its handler.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/os/Os.h"

namespace {

TEST(OsTest, OnlyWebAndStoreAddressesAreOpened) {
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"https://kivvy.example/privacy", true},
        {"HTTP://kivvy.example", true},
        {"market://details?id=com.veltrano.kivvy", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://kivvy.example/a b", false},
        {"https://kivvy.example/\n--flag", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Engine::Os::IsOpenableUrl(c.url), c.openable);
    }
    Engine::SdlOs os;
    // The capture must exist before OpenUrl runs, or the refusal would not be in it.
    Engine::LogCapture log;
    EXPECT_FALSE(os.OpenUrl("file:///etc/passwd"));
    EXPECT_TRUE(log.Contains("[SdlOs] Refused"));
}

TEST(OsTest, WithoutAWindowTheClipboardIsKeptInTheProcessAndQuitCallsTheHandler) {
    int quits = 0;
    Engine::SdlOs os([&quits] { ++quits; });
    os.SetClipboard("KIVVY-1234");
    EXPECT_EQ(os.Clipboard(), "KIVVY-1234");
    os.Quit();
    EXPECT_EQ(quits, 1);
}

} // namespace
