#pragma once

namespace NetworkNamespace {

// True inside a network namespace that has nothing but loopback, where a look-up of a made-up
// host name fails at once without leaving the machine. Tests that need such a look-up skip
// themselves otherwise.
bool HasOnlyLoopback();

} // namespace NetworkNamespace

// Skips the current test function unless it runs in a loopback-only network namespace.
#define SKIP_UNLESS_LOOPBACK_ONLY()                                                               \
    do {                                                                                          \
        if (!NetworkNamespace::HasOnlyLoopback())                                                 \
            QSKIP("needs a network namespace with only loopback (run it through scripts/test)");  \
    } while (false)
