#pragma once

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace KivvyTest {

struct CommandRun {
    bool exitedWithZero = false;
    std::string output; // standard output, and standard error where the command sends it there
};

// Runs a shell command to its end and collects what it wrote.
inline CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        run.output = "cannot start: " + command;
        return run;
    }
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        run.output += buffer.data();
    }
    const int status = ::pclose(pipe);
    run.exitedWithZero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

} // namespace KivvyTest
