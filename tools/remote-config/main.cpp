// remote-config: sets, shows and clears the remote configuration in the local cloud file that the game reads.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LocalCloud.h"

namespace {

// The command and its argument count are checked before the store is opened, so a mistyped call
// never touches the cloud file. Set and clear each return from their own branch, and what falls
// through to the end is show. The exit code is 2 for wrong usage, 1 when the store fails or a key
// is not set, and 0 otherwise.
constexpr const char* USAGE = "usage: remote-config [--cloud FILE] show [KEY]\n"
                              "       remote-config [--cloud FILE] set KEY VALUE   (VALUE - reads standard input)\n"
                              "       remote-config [--cloud FILE] clear KEY\n"
                              "The file is $KIVVY_CLOUD_FILE when set, else cloud.sqlite in the game's data folder.\n"
                              "A running game takes the change at its next refresh (hourly), a new start at once.\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "remote-config: %s\n", message.c_str());
    return 1;
}

int Usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    std::filesystem::path file;
    // Recognised only in first place. Erasing the pair moves the command to args[0]; a lone
    // --cloud stays there and ends in the usage text.
    if (args.size() >= 2 && args[0] == "--cloud") {
        file = std::string(args[1]);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) {
        return Usage();
    }
    const std::string_view command = args[0];
    // The counts include the command itself. The later reads of args[1] and args[2] rely on this
    // check.
    const bool known = (command == "show" && args.size() <= 2) || (command == "set" && args.size() == 3) ||
                       (command == "clear" && args.size() == 2);
    if (!known) {
        return Usage();
    }
    auto opened = Platform::LocalCloud::Open(file.empty() ? Platform::LocalCloud::DefaultFile() : file);
    if (!opened) {
        return Fail(opened.Error().message);
    }
    // Refers into what opened holds, so opened must stay alive as long as cloud is used.
    Platform::LocalCloud& cloud = **opened;

    if (command == "set") {
        std::string value(args[2]);
        if (value == "-") {
            // Reads every byte, whitespace and the final newline included: piping in "5" and a
            // newline stores both characters.
            value.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        }
        if (auto set = cloud.SetRemoteConfigValue(args[1], value); !set) {
            return Fail("cannot set '" + std::string(args[1]) + "': " + set.Error().message);
        }
        return 0;
    }
    if (command == "clear") {
        auto cleared = cloud.ClearRemoteConfigValue(args[1]);
        if (!cleared) {
            return Fail("cannot clear '" + std::string(args[1]) + "': " + cleared.Error().message);
        }
        // The outer result reports a store failure, the inner one whether there was a value to
        // clear.
        if (!*cleared) {
            return Fail("'" + std::string(args[1]) + "' is not set");
        }
        return 0;
    }
    auto values = cloud.RemoteConfigValues();
    if (!values) {
        return Fail("cannot read: " + values.Error().message);
    }
    // With a key, the bare value is printed; without one, an empty configuration prints nothing
    // and still succeeds.
    if (args.size() == 2) {
        const auto found = values->find(args[1]);
        if (found == values->end()) {
            return Fail("'" + std::string(args[1]) + "' is not set");
        }
        std::printf("%s\n", found->second.c_str());
        return 0;
    }
    for (const auto& [key, value] : *values) {
        std::printf("%s = %s\n", key.c_str(), value.c_str());
    }
    return 0;
}
