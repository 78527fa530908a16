#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/JsonDocument.h"
#include "shell/BuildConfig.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The version the project file declares, read from the file itself.
std::string DeclaredVersion() {
    const std::string cmake = ReadFile(std::string(KIVVY_SOURCE_DIR) + "/CMakeLists.txt");
    std::smatch match;
    if (!std::regex_search(cmake, match, std::regex(R"(project\(\s*Kivvy\s+VERSION\s+([0-9.]+))"))) {
        return "";
    }
    return match[1].str();
}

TEST(BuildConfigTest, VersionIsTheProjectVersion) {
    const std::string declared = DeclaredVersion();
    ASSERT_FALSE(declared.empty()) << "no version in the project file";
    EXPECT_EQ(Kivvy::BuildConfig::version(), declared);
    EXPECT_EQ(Kivvy::BuildConfig::longVersion(), declared + "-13021-135303db");
}

// Every object of the game and its engine is compiled without contracting a * b + c into one fused operation and
// with nothing else that relaxes floating point, so a trip replays to the same bits on every machine.
TEST(BuildConfigTest, GameCodeIsCompiledWithoutFloatContraction) {
    const std::string text = ReadFile(std::string(KIVVY_BUILD_DIR) + "/compile_commands.json");
    auto commands = Engine::Json::Document::Parse(text);
    ASSERT_TRUE(commands) << commands.Error().message;
    ASSERT_TRUE(commands->Root().IsArray());
    const std::string sources = std::string(KIVVY_SOURCE_DIR) + "/src/";
    const std::vector<std::string_view> relaxing = {"-ffast-math", "-Ofast", "-funsafe-math-optimizations",
                                                    "-fassociative-math", "-freciprocal-math"};
    int checked = 0;
    for (const Engine::Json::Document::View entry : commands->Root()) {
        std::string file;
        std::string command;
        for (const Engine::Json::Document::View member : entry) {
            if (member.Key() == "file" && member.IsString()) {
                file = member.Text();
            } else if (member.Key() == "command" && member.IsString()) {
                command = member.Text();
            }
        }
        if (!file.starts_with(sources)) {
            continue;
        }
        SCOPED_TRACE(file);
        ++checked;
        // The last contraction option given is the one the compiler uses.
        const std::size_t contract = command.rfind("-ffp-contract=");
        ASSERT_NE(contract, std::string::npos);
        EXPECT_EQ(command.compare(contract, 17, "-ffp-contract=off"), 0);
        for (const std::string_view flag : relaxing) {
            EXPECT_EQ(command.find(flag), std::string::npos) << flag;
        }
    }
    EXPECT_GT(checked, 0) << "no game sources in the compile commands";
}

} // namespace
