#pragma once

#include <QtGlobal>

namespace Core::Utilities {

// Limits that a test build may lower through the environment, so that its tests reach them in a
// few steps; any other build keeps them as they are.
class TestBuildLimits {
public:
    TestBuildLimits() = delete;

    // `limit`, or in a test build the value of the environment variable `variable` when it is
    // set to a positive number.
    static qint64 Limit(const char* variable, qint64 limit);
};

} // namespace Core::Utilities
