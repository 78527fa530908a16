/*
 * Replaces and reads whole files. Write fills, flushes and renames a temporary file, removing it
 * when a step after its creation fails, and Read tells a missing file from one it cannot examine
 * or read. Failures come back as error values with the file's name and, where there is one, the
 * system's reason.
 */
#include "engine/core/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Paths.h"

namespace Engine {
namespace {

// Reads errno, so callers build the text before close or remove can overwrite it.
std::string ErrnoText(std::string_view what, const std::filesystem::path& file) {
    return std::string(what) + " " + file.filename().string() + ": " + std::strerror(errno);
}

} // namespace

Result<void> AtomicFile::Write(const std::filesystem::path& file, std::string_view text) {
    // The same folder means the same file system, which rename needs to replace the target in one
    // step.
    const std::filesystem::path temporary = file.string() + ".tmp";
    const int descriptor = Paths::OpenPrivateFile(temporary, O_WRONLY | O_TRUNC);
    if (descriptor < 0) {
        return Error{ErrnoText("cannot create", temporary)};
    }
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t step = ::write(descriptor, text.data() + written, text.size() - written);
        // A signal interrupted the call before any byte was written; the same piece is tried
        // again.
        if (step < 0 && errno == EINTR) {
            continue;
        }
        if (step <= 0) {
            Error error{ErrnoText("cannot write", temporary)};
            ::close(descriptor);
            std::remove(temporary.c_str());
            return error;
        }
        // write may take fewer bytes than offered, so the loop goes on from where it stopped.
        written += static_cast<std::size_t>(step);
    }
    // The data reaches the disk before the rename makes it the file, or a power cut could leave it empty.
    if (::fsync(descriptor) != 0) {
        Error error{ErrnoText("cannot flush", temporary)};
        ::close(descriptor);
        std::remove(temporary.c_str());
        return error;
    }
    ::close(descriptor);
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        Error error{ErrnoText("cannot replace", file)};
        std::remove(temporary.c_str());
        return error;
    }
    return {};
}

Result<std::optional<std::string>> AtomicFile::Read(const std::filesystem::path& file) {
    std::error_code code;
    if (!std::filesystem::exists(file, code)) {
        // exists also gives false when the lookup itself fails; only the error code tells that
        // from a file that is absent.
        if (code) {
            return Error{"cannot look for " + file.filename().string() + ": " + code.message()};
        }
        return std::optional<std::string>{};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Error{"cannot open " + file.filename().string()};
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return Error{"cannot read " + file.filename().string()};
    }
    return std::optional<std::string>(std::move(text));
}

} // namespace Engine
