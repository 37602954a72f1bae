#include "support/SpedUpClock.h"

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace TestSupport {

namespace {

// The library itself, not the faketime program: that one shares the clock through files in
// /dev/shm named by its process id, which a killed run leaves behind and a later run with the
// same id then fails on ("sem_open: File exists").
const char* const fakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

} // namespace

void RunUnderSpedUpClock(char** argv, const char* speedUp)
{
    if (qEnvironmentVariableIsSet("FAKETIME"))
        return;
    qputenv("QTEST_FUNCTION_TIMEOUT", "30000000");
    qputenv("FAKETIME", speedUp);
    qputenv("LD_PRELOAD", fakeTimeLibrary);
    // The preloaded library comes ahead of AddressSanitizer's runtime, which a build with the
    // sanitizer would otherwise refuse.
    const QByteArray sanitizer = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", (sanitizer.isEmpty() ? "" : sanitizer + ":") + "verify_asan_link_order=0");
    execv("/proc/self/exe", argv);
    std::perror("exec under faketime");
    std::exit(1);
}

} // namespace TestSupport
