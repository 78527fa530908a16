/*
 * Keeps returned strings in one process-wide queue and hands them out again, oldest first.
 */
#include "shell/StringBuilderPool.h"

#include <utility>

namespace Kivvy {

StringBuilderPool& StringBuilderPool::Instance() {
    static StringBuilderPool pool;
    return pool;
}

std::string StringBuilderPool::Take() {
    std::queue<std::string>& stash = Instance().m_stashedStringBuilders;
    if (stash.empty()) {
        return {};
    }
    // Moved out before pop, which destroys the front element.
    std::string builder = std::move(stash.front());
    stash.pop();
    return builder;
}

void StringBuilderPool::Return(std::string&& builder) {
    // Clearing here lets Take hand the string out as it is.
    builder.clear();
    Instance().m_stashedStringBuilders.push(std::move(builder));
}

} // namespace Kivvy
