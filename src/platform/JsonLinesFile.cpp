/*
 * Keeps a file of whole lines through crashes and short writes. The constructor tries to open it,
 * and Append opens it again when there is no descriptor, so a failed open is retried at the next
 * record. A newly opened descriptor first has an unfinished last line cut off, and Append cuts
 * back its own partial writes, closing the file if that fails so that the next open can repair it.
 */
#include "platform/JsonLinesFile.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace Platform {

JsonLinesFile::JsonLinesFile(std::filesystem::path file, std::string owner)
    : file(std::move(file)), owner(std::move(owner)) {
    Open();
}

JsonLinesFile::~JsonLinesFile() {
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

bool JsonLinesFile::Open() {
    if (descriptor >= 0) {
        return true;
    }
    // Reading is needed for the search in DropTornLastLine; O_APPEND puts each write at the
    // current end of the file.
    descriptor = Engine::Paths::OpenPrivateFile(file, O_RDWR | O_APPEND);
    if (descriptor < 0) {
        return false;
    }
    DropTornLastLine();
    return true;
}

void JsonLinesFile::DropTornLastLine() {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0) {
        return;
    }
    // Back from the end to the last newline, a block at a time.
    const off_t size = status.st_size;
    // Stays 0 when no newline is found, which empties the file. With 5000 bytes and the last
    // newline at offset 4500, the first block starts at 904, the newline is at index 3596, and
    // keep becomes 904 + 3596 + 1 = 4501.
    off_t keep = 0;
    std::vector<char> block(4096);
    for (off_t end = size; end > 0;) {
        const off_t start = end > static_cast<off_t>(block.size()) ? end - static_cast<off_t>(block.size()) : 0;
        const ssize_t read = ::pread(descriptor, block.data(), static_cast<std::size_t>(end - start), start);
        if (read != end - start) {
            return; // Unreadable: leave the file as it is.
        }
        if (end == size && block[static_cast<std::size_t>(read - 1)] == '\n') {
            return; // Ends with a whole line.
        }
        const void* newline = ::memrchr(block.data(), '\n', static_cast<std::size_t>(read));
        if (newline != nullptr) {
            keep = start + (static_cast<const char*>(newline) - block.data()) + 1;
            break;
        }
        end = start;
    }
    if (::ftruncate(descriptor, keep) != 0) {
        Engine::Log::Warning("[" + owner + "] Cannot drop the torn last line of " + file.string() + ": " +
                             std::strerror(errno));
        return;
    }
    Engine::Log::Warning("[" + owner + "] Dropped a torn last line (" + std::to_string(size - keep) + " bytes) from " +
                         file.string());
}

Engine::Result<void> JsonLinesFile::Append(std::string_view line) {
    if (!Open()) {
        return Engine::Error{"cannot open " + file.string() + ": " + std::strerror(errno)};
    }
    std::string record;
    record.reserve(line.size() + 1);
    record.append(line);
    record += '\n';
    const off_t before = ::lseek(descriptor, 0, SEEK_END);
    ssize_t written = 0;
    // A signal that interrupts the write before a byte went out is no failure, so the write is
    // tried again.
    do {
        written = ::write(descriptor, record.data(), record.size());
    } while (written < 0 && errno == EINTR);
    if (written == static_cast<ssize_t>(record.size())) {
        return {};
    }
    // A short write sets no errno, so it is reported as a full disk.
    const int reason = written < 0 ? errno : ENOSPC;
    if (written > 0 && before >= 0) {
        // Part of the line went out: cut it back so the file still ends with a whole line.
        if (::ftruncate(descriptor, before) != 0) {
            ::close(descriptor);
            descriptor = -1; // Reopening drops the torn part.
        }
    }
    return Engine::Error{"cannot write " + file.string() + ": " + std::strerror(reason)};
}

} // namespace Platform
