#pragma once

#include <queue>
#include <string>

namespace Kivvy {

// Reusable text buffers for labels rebuilt every frame: a returned builder keeps its capacity, so the next
// Take allocates nothing. Main thread only; the queue has no upper bound.
class StringBuilderPool {
public:
    // A stashed builder, or a new one; always empty.
    static std::string Take();
    // Clears the builder and stashes it.
    static void Return(std::string&& builder);

private:
    static StringBuilderPool& Instance();

    std::queue<std::string> m_stashedStringBuilders;
};

} // namespace Kivvy
