#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "shell/ExtensionMethods.h"
#include "shell/StringBuilderPool.h"

namespace {

using Kivvy::StringBuilderPool;

TEST(StringBuilderPoolTest, AReturnedBuilderComesBackEmptyWithItsRoom) {
    std::string builder = StringBuilderPool::Take();
    builder.assign(1000, 'x');
    const std::size_t room = builder.capacity();
    Kivvy::ExtensionMethods::Return(std::move(builder));
    // First in, first out: builders stashed earlier come out first, all of them empty.
    bool found = false;
    for (int i = 0; i < 1000 && !found; ++i) {
        const std::string again = StringBuilderPool::Take();
        EXPECT_TRUE(again.empty());
        found = again.capacity() >= room;
    }
    EXPECT_TRUE(found);
}

} // namespace
