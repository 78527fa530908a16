#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

// The engine log: stderr, an optional file, and any sinks (tests capture lines through one).
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    static std::uint64_t AddSink(Sink sink);
    static void RemoveSink(std::uint64_t id);

    // Appends every line to this file from now on; false when it cannot be opened.
    static bool OpenFile(const std::filesystem::path& path);
    static void CloseFile();
    static void SetStderrEnabled(bool enabled);
};

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

// Collects the lines written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { lines.clear(); }

private:
    std::vector<LogLine> lines;
    std::uint64_t sinkId = 0;
};

} // namespace Engine
