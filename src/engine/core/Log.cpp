/*
 * Sends each message to stderr, an optional file and the registered sinks, all kept in one shared
 * state behind a mutex. Write does its own output under the lock, copies the sinks, then calls
 * them with the lock released. LogCapture uses the same route, registering a sink for as long as
 * it lives.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>

#include "engine/core/Paths.h"

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<std::uint64_t, Log::Sink> sinks;
    std::uint64_t nextSinkId = 1;
    std::ofstream file;
    bool toStderr = true;
};

// Built on first use, so logging also works from static initialisers elsewhere.
LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

} // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    std::map<std::uint64_t, Sink> sinks;
    {
        LogState& state = State();
        std::lock_guard lock(state.mutex);
        if (state.toStderr) {
            // A string_view need not end in a null character, so the length is passed explicitly.
            std::fprintf(stderr, "%s: %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
        }
        if (state.file.is_open()) {
            state.file << LevelName(level) << ": " << message << '\n';
            // Without a flush per line, the last lines would be lost in the stream buffer on a
            // crash.
            state.file.flush();
        }
        // The copy fixes who receives this message: a sink added by another sink first sees the
        // next one.
        sinks = state.sinks;
    }
    // Outside the lock, so a sink may log or remove itself.
    for (auto& [id, sink] : sinks) {
        sink(level, message);
    }
}

std::uint64_t Log::AddSink(Sink sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Ids are not reused, so a stale id cannot remove a newer sink.
    const std::uint64_t id = state.nextSinkId++;
    state.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(std::uint64_t id) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.erase(id);
}

bool Log::OpenFile(const std::filesystem::path& path) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // The former file is closed first, so after a failure no file is written.
    state.file.close();
    // The log names the player's cities and trucks: readable by the account only.
    if (!Paths::MakePrivateFile(path)) {
        return false;
    }
    state.file.open(path, std::ios::out | std::ios::app);
    return state.file.is_open();
}

void Log::CloseFile() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.file.close();
}

void Log::SetStderrEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.toStderr = enabled;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the capture must stay in place and unregister
    // before it dies.
    sinkId = Log::AddSink([this](LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts matching lines, not occurrences; an empty fragment matches every line.
int LogCapture::Count(std::string_view fragment) const {
    int count = 0;
    for (const LogLine& line : lines) {
        if (line.text.find(fragment) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

} // namespace Engine
