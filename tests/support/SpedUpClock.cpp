#include "support/SpedUpClock.h"

#include <QByteArray>
#include <QDir>
#include <QSaveFile>
#include <QtGlobal>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace TestSupport {

namespace {

// The library itself, not the faketime program: that one fails at once ("sem_open: File
// exists") on the files in /dev/shm that a killed run with the same process id left behind.
// run-isolated gives every test a /dev/shm of its own for the library's files of the same kind.
const char* const fakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
const char* const offsetFileVariable = "FAKETIME_TIMESTAMP_FILE";
const char* const testClockVariable = "TEST_CLOCK_OFFSET";

// "+12345" or "-12345" seconds.
QByteArray OffsetText(qint64 seconds)
{
    return QByteArray::number(seconds).prepend(seconds < 0 ? "" : "+");
}

// With the clock's variables set.
[[noreturn]] void ExecUnderFakeTime(char** argv)
{
    qputenv("LD_PRELOAD", fakeTimeLibrary);
    // The clock starts now, not when the test's clock (run-isolated) started.
    qunsetenv("FAKETIME_SHARED");
    // The preloaded library comes ahead of AddressSanitizer's runtime, which a build with the
    // sanitizer would otherwise refuse.
    const QByteArray sanitizer = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", (sanitizer.isEmpty() ? "" : sanitizer + ":") + "verify_asan_link_order=0");
    execv("/proc/self/exe", argv);
    std::perror("exec under faketime");
    std::exit(1);
}

} // namespace

qint64 TestClockOffset()
{
    return qEnvironmentVariable(testClockVariable).toLongLong();
}

void RunUnderSpedUpClock(char** argv, int speedUp)
{
    if (qEnvironmentVariable("FAKETIME").contains('x'))
        return;
    qputenv("QTEST_FUNCTION_TIMEOUT", "30000000");
    qputenv("FAKETIME", OffsetText(TestClockOffset()) + " x" + QByteArray::number(speedUp));
    // The test's own clock keeps the monotonic one real; this one speeds it up.
    qunsetenv("FAKETIME_DONT_FAKE_MONOTONIC");
    qunsetenv("FAKETIME_FORCE_MONOTONIC_FIX");
    ExecUnderFakeTime(argv);
}

void RunUnderMovableClock(char** argv)
{
    if (qEnvironmentVariableIsSet(offsetFileVariable))
        return;
    // In the test's own directory, which run-isolated has made the working directory.
    const QString path = QDir::current().absoluteFilePath("clock-offset");
    if (!WriteClockOffset(path, TestClockOffset())) {
        std::perror("clock offset file");
        std::exit(1);
    }
    qputenv(offsetFileVariable, path.toLocal8Bit());
    // The file counts only without it.
    qunsetenv("FAKETIME");
    qunsetenv("FAKETIME_FORCE_MONOTONIC_FIX");
    // Read again at every reading of the clock.
    qputenv("FAKETIME_NO_CACHE", "1");
    qputenv("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    ExecUnderFakeTime(argv);
}

void SetClockOffset(int seconds)
{
    if (!WriteClockOffset(qEnvironmentVariable(offsetFileVariable), TestClockOffset() + seconds))
        qFatal("the clock offset cannot be written");
}

bool WriteClockOffset(const QString& fileName, qint64 seconds)
{
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(OffsetText(seconds)) && file.commit();
}

} // namespace TestSupport
