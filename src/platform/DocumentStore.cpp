/*
 * Accepts a name of 1 to 128 ASCII letters, digits, '-' or '_'; an empty name, a dot or a slash is
 * refused.
 */
#include "platform/DocumentStore.h"

namespace Platform {

bool IsValidDocumentName(std::string_view name) {
    constexpr std::size_t LONGEST = 128;
    if (name.empty() || name.size() > LONGEST) {
        return false;
    }
    for (const char c : name) {
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

} // namespace Platform
