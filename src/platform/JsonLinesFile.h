#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace Platform {

// An append-only file of JSON lines, readable by the account only. Each record goes out in one write of the
// whole line, and a write that stops part-way (a full disk) is cut back, so the next record never lands glued
// to a torn one. A torn last line left by a crash is dropped, with a log line, when the file is first opened.
class JsonLinesFile {
public:
    // `owner` names the class whose log lines these are.
    JsonLinesFile(std::filesystem::path file, std::string owner);
    ~JsonLinesFile();
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;

    // Appends the line and its newline.
    Engine::Result<void> Append(std::string_view line);

private:
    bool Open();
    void DropTornLastLine();

    std::filesystem::path file;
    std::string owner;
    int descriptor = -1;
};

} // namespace Platform
