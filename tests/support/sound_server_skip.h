#pragma once

#include <QtTest/QTest>
#include <cstdio>
#include <cstdlib>

namespace voxmelo::testing {

// What a test executable returns when it cannot run here; ctest's SKIP_RETURN_CODE reports it
// as skipped, not passed.
inline constexpr int kSkipReturnCode = 77;

}  // namespace voxmelo::testing

// QTEST_MAIN for a test whose every case plays through the private sound server of
// tools/test-pulse.sh: without the server the executable is skipped.
#define VOXMELO_QTEST_MAIN_WITH_SOUND_SERVER(TestObject)           \
    QTEST_MAIN_WRAPPER(                                            \
        TestObject, if (std::getenv("PULSE_SERVER") == nullptr) {  \
            std::puts(                                             \
                "SKIP: needs the private sound server: run under " \
                "tools/test-pulse.sh");                            \
            return voxmelo::testing::kSkipReturnCode;              \
        } QTEST_MAIN_SETUP())
