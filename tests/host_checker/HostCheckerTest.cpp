/*
 * Checks that an asynchronous host checker calls the right handler once per check, and none after
 * it is destroyed. The tests start checks on a HostChecker, let Qt's event loop run through QTRY
 * or qWait, and then read counters that the handlers raised, mostly in a Calls object. Names that
 * cannot resolve play the dead hosts and loopback addresses the live ones, so no outside network
 * is involved. The log is shared by the tests and is cleared before each one.
 */
#include "core/networking/HostChecker.h"
#include "support/AppLog.h"
#include "support/NetworkNamespace.h"

#include <QtTest>

#include <memory>

using Core::Networking::HostChecker;
using TestSupport::LogText;

namespace {

// Names under ".invalid" never resolve; inside the test's network namespace they fail at once.
const std::string unknownA = "https://first.invalid/api/";
const std::string unknownB = "http://second.invalid/";
// The loopback-only namespace has no DNS, and a minimal system may have no /etc/hosts: only
// addresses resolve.
const std::string loopbackMedia = "http://127.0.0.1:8080/media/";
const std::string loopbackAddress = "https://127.0.0.1/api/player/legacy/v1/";

// Counts the calls of the handlers of one check.
struct Calls {
    int available = 0;
    int unavailable = 0;
    std::vector<std::string> found;
    int none = 0;

    // An entry in found stands for one call, so a check that reports two hosts gives 2 and fails
    // the comparisons with 1.
    int Total() const { return available + unavailable + static_cast<int>(found.size()) + none; }

    // The returned lambdas keep a pointer to this object, so it must stay in place and outlive any
    // handler that may still be called.
    std::function<void()> Available() { return [this] { ++available; }; }
    std::function<void()> Unavailable() { return [this] { ++unavailable; }; }
    std::function<void(std::string)> Found() { return [this](std::string host) { found.push_back(host); }; }
    std::function<void()> None() { return [this] { ++none; }; }
};

} // namespace

class HostCheckerTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row; messages left by an earlier
    // test would otherwise satisfy or break the log checks.
    void init()
    {
        SKIP_UNLESS_LOOPBACK_ONLY();
        TestSupport::ClearLog();
    }

    void singleCheckCallsOneHandler_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("available");
        QTest::newRow("loopback with port") << QString::fromStdString(loopbackMedia) << true;
        QTest::newRow("loopback address") << QString::fromStdString(loopbackAddress) << true;
        // The same address with a scheme is available; without one the check has to end as
        // unavailable.
        QTest::newRow("address without scheme") << "127.0.0.1" << false;
        QTest::newRow("unknown name") << QString::fromStdString(unknownA) << false;
        QTest::newRow("empty") << "" << false;
    }

    void singleCheckCallsOneHandler()
    {
        QFETCH(QString, url);
        QFETCH(bool, available);
        HostChecker checker;
        Calls calls;
        checker.CheckHostAvailability(url.toStdString(), calls.Available(), calls.Unavailable());
        // No handler may run inside the call itself: the answer comes later, from the event loop.
        QCOMPARE(calls.Total(), 0);
        QTRY_COMPARE(calls.Total(), 1);
        QCOMPARE(calls.available, available ? 1 : 0);
        // QTRY_COMPARE stops waiting at the first call, so a second one could only show up during
        // this extra wait.
        QTest::qWait(50);
        QCOMPARE(calls.Total(), 1);
    }

    void singleCheckWithEmptyHandlers()
    {
        HostChecker checker;
        Calls later;
        checker.CheckHostAvailability(loopbackMedia, nullptr, nullptr);
        checker.CheckHostAvailability(unknownA, nullptr, nullptr);
        // Checks without handlers leave nothing to observe; this third one shows that the checker
        // still answers, and the wait below gives the other two time to end.
        checker.CheckHostAvailability(unknownB, later.Available(), later.Unavailable());
        QTRY_COMPARE(later.unavailable, 1);
        QTest::qWait(50);
    }

    void multiCheckFindsFirstResolvingEntry()
    {
        HostChecker checker;
        Calls calls;
        // The third and the fourth entry both resolve; the earlier one has to win, and it is
        // handed over as the whole entry with scheme, port and path.
        checker.CheckHostsAvailability({unknownA, unknownB, loopbackMedia, loopbackAddress},
                                       calls.Found(), calls.None());
        QTRY_COMPARE(calls.Total(), 1);
        QCOMPARE(calls.found, std::vector<std::string>{loopbackMedia});
        const QString log = LogText();
        const int started = log.indexOf(QString::fromUtf8(
            "Поиск доступного хоста начат, хосты для проверки (4):\n\t"));
        // Without this check a missing start message (-1) would let the order comparison below
        // pass.
        QVERIFY(started >= 0);
        QVERIFY(log.indexOf(QString::fromUtf8("Хост доступен: ") + QString::fromStdString(loopbackMedia))
                > started);
        QVERIFY(!log.contains(QString::fromUtf8("Ни один хост")));
    }

    void multiCheckWithoutResolvingEntry()
    {
        HostChecker checker;
        Calls calls;
        // The empty entry between two dead names counts as one more unavailable host: it is
        // neither reported as found nor does it add a second final message.
        checker.CheckHostsAvailability({unknownA, "", unknownB}, calls.Found(), calls.None());
        QTRY_COMPARE(calls.Total(), 1);
        QCOMPARE(calls.none, 1);
        QCOMPARE(LogText().count(QString::fromUtf8("Ни один хост не доступен!!!")), 1);
        QVERIFY(!LogText().contains(QString::fromUtf8("Хост доступен")));
    }

    void multiCheckOfEmptyListCallsNothing()
    {
        HostChecker checker;
        Calls calls;
        // With no entries not even the "none" handler runs. There is no event to wait for, so the
        // test waits a fixed time.
        checker.CheckHostsAvailability({}, calls.Found(), calls.None());
        QTest::qWait(100);
        QCOMPARE(calls.Total(), 0);
        QVERIFY(LogText().contains(QString::fromUtf8("хосты для проверки (0):\n")));
    }

    // Each check ends in one call of its own handlers, whichever answers first.
    void overlappingChecksKeepTheirOwnHandlers()
    {
        HostChecker checker;
        Calls firstSingle, secondSingle, firstSearch, secondSearch;
        // The same names appear in several pending checks, so an answer matched to its check by
        // name alone could reach the wrong handlers.
        checker.CheckHostAvailability(unknownA, firstSingle.Available(), firstSingle.Unavailable());
        checker.CheckHostsAvailability({unknownA, unknownB, loopbackMedia}, firstSearch.Found(),
                                       firstSearch.None());
        checker.CheckHostAvailability(loopbackAddress, secondSingle.Available(),
                                      secondSingle.Unavailable());
        checker.CheckHostsAvailability({unknownB}, secondSearch.Found(), secondSearch.None());
        QTRY_VERIFY(firstSingle.Total() == 1 && secondSingle.Total() == 1
                    && firstSearch.Total() == 1 && secondSearch.Total() == 1);
        QCOMPARE(firstSingle.unavailable, 1);
        QCOMPARE(secondSingle.available, 1);
        QCOMPARE(firstSearch.found, std::vector<std::string>{loopbackMedia});
        QCOMPARE(secondSearch.none, 1);
        QTest::qWait(50);
        QVERIFY(firstSingle.Total() == 1 && secondSingle.Total() == 1
                && firstSearch.Total() == 1 && secondSearch.Total() == 1);
    }

    void handlerMayDestroyTheChecker()
    {
        auto checker = std::make_unique<HostChecker>();
        int calls = 0;
        checker->CheckHostsAvailability({unknownA, loopbackMedia}, [&](std::string) {
            // Counted before the reset, which may also free this lambda and its captures.
            ++calls;
            checker.reset();
        }, nullptr);
        QTRY_COMPARE(calls, 1);
        QVERIFY(!checker);
    }

    void destroyedCheckerCallsNothing()
    {
        // Declared outside the inner block, so that a late call would still find a live object and
        // be counted.
        Calls calls;
        {
            HostChecker checker;
            // The event loop does not run before the block ends, so both checks are still pending
            // when the checker is destroyed.
            checker.CheckHostAvailability(loopbackMedia, calls.Available(), calls.Unavailable());
            checker.CheckHostsAvailability({unknownA, loopbackMedia}, calls.Found(), calls.None());
        }
        QTest::qWait(200);
        QCOMPARE(calls.Total(), 0);
    }
};

// Gives the tests a QCoreApplication, whose event loop the waits rely on, without needing a
// display.
QTEST_GUILESS_MAIN(HostCheckerTest)
#include "HostCheckerTest.moc"
