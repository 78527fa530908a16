#include <gtest/gtest.h>

#include "engine/core/LocalTime.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A fixed zone and a quiet log; tests that need another zone set it and restore it.
    Engine::LocalTimeZone::Set("UTC");
    Engine::Log::SetStderrEnabled(false);
    return RUN_ALL_TESTS();
}
