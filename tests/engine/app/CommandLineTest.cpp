/*
 * Feeds argument lists to the command line parser and checks that each is either accepted or
 * refused with an exact message. A table covers the accepted and refused forms, and a last part
 * reads the parsed options back field by field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Application.h"

namespace {

// Puts a program name in front, as the parser expects the list in the form main receives it. The
// vector is taken by value, so the caller's list stays as it was.
Engine::Result<Engine::AppOptions> Parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "kivvy");
    return Engine::ParseCommandLine(arguments);
}

} // namespace

TEST(CommandLineTest, EachArgumentIsReadWholeOrRefused) {
    // The limit holds for each side and includes 8192, so 8193x10 is refused in spite of its small
    // area. A number too long for an int counts as malformed, not as too large.
    const struct {
        std::vector<const char*> arguments;
        const char* error; // empty when accepted
    } cases[] = {
        {{}, ""},
        {{"--headless", "--offline", "--frames", "3", "--size", "640x360", "--screenshot", "shot.png"}, ""},
        {{"--size", "8192x8192"}, ""},
        {{"--size", "100x50junk"}, "--size needs WIDTHxHEIGHT, not '100x50junk'"},
        {{"--size", "12x34x56"}, "--size needs WIDTHxHEIGHT, not '12x34x56'"},
        {{"--size", "x720"}, "--size needs WIDTHxHEIGHT, not 'x720'"},
        {{"--size", "+640x360"}, "--size needs WIDTHxHEIGHT, not '+640x360'"},
        {{"--size", "0x360"}, "--size needs WIDTHxHEIGHT, not '0x360'"},
        {{"--size", "99999999999x1"}, "--size needs WIDTHxHEIGHT, not '99999999999x1'"},
        {{"--size", "30000x30000"}, "--size 30000x30000 is larger than the game can draw (at most 8192x8192)"},
        {{"--size", "8193x10"}, "--size 8193x10 is larger than the game can draw (at most 8192x8192)"},
        {{"--frames", "0"}, "--frames needs a positive whole number, not '0'"},
        {{"--frames", "5s"}, "--frames needs a positive whole number, not '5s'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--size"}, "--size needs a value"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--fast"}, "unknown argument '--fast'"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const char* argument : c.arguments) {
            line += std::string(argument) + " ";
        }
        SCOPED_TRACE(line);
        const auto options = Parse(c.arguments);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(options) << options.Error().message;
        } else {
            // Has to be an ASSERT, because the next line reads an error that an accepted result
            // does not have.
            ASSERT_FALSE(options);
            EXPECT_EQ(options.Error().message, c.error);
        }
    }
    const auto options = Parse({"--headless", "--frames", "3", "--size", "640x360"});
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->headless);
    EXPECT_FALSE(options->offline);
    EXPECT_TRUE(Parse({"--offline"})->offline);
    EXPECT_EQ(options->frames, 3);
    EXPECT_EQ(options->width, 640);
    EXPECT_EQ(options->height, 360);
}
