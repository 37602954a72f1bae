/*
 * Checks two helpers for repeated failures: one that spaces out retries and one that decides which
 * changes of an outage are worth telling. Each policy gives a first wait, a factor and a limit,
 * and the tables list the waits that a run of failures must bring. The timer test lets real waits
 * of some milliseconds run out in the event loop, while the latch test feeds letters for downs and
 * ups and collects those the latch lets through.
 */
#include "core/utilities/Backoff.h"
#include "core/utilities/OutageLatch.h"

#include <QCoreApplication>
#include <QtTest>

#include <vector>

using Core::Utilities::Backoff;
using Core::Utilities::OutageLatch;
using std::chrono::milliseconds;
using std::chrono::minutes;

Q_DECLARE_METATYPE(Backoff::Policy)
Q_DECLARE_METATYPE(std::vector<milliseconds>)

class BackoffTest : public QObject {
    Q_OBJECT

private slots:
    void delaysGrowToTheirLimit_data()
    {
        QTest::addColumn<Backoff::Policy>("policy");
        QTest::addColumn<std::vector<milliseconds>>("delays");
        // The third wait would be 2000 * 2 * 2 = 8000 ms, so it is cut to the limit of 6000 and
        // stays there.
        QTest::newRow("seconds, doubled up to a limit that is no power of two")
            << Backoff::Policy {milliseconds(2000), 2, milliseconds(6000)}
            << std::vector<milliseconds> {milliseconds(2000), milliseconds(4000), milliseconds(6000),
                                          milliseconds(6000)};
        QTest::newRow("minutes, doubled up to half an hour")
            << Backoff::Policy {minutes(1), 2, minutes(30)}
            << std::vector<milliseconds> {minutes(1), minutes(2), minutes(4), minutes(8), minutes(16), minutes(30),
                                          minutes(30)};
        // A factor of 1 keeps the first wait, which is also the limit.
        QTest::newRow("a fixed wait") << Backoff::Policy {minutes(1), 1, minutes(1)}
                                      << std::vector<milliseconds> {minutes(1), minutes(1), minutes(1)};
    }

    // The waits of failures in a row, then the first again after a success.
    void delaysGrowToTheirLimit()
    {
        QFETCH(Backoff::Policy, policy);
        QFETCH(std::vector<milliseconds>, delays);
        Backoff backoff(policy);
        QVERIFY(!backoff.Waiting());
        std::vector<milliseconds> waited;
        // No timer has to run out here: the waits are taken from what Fail() returns, one failure
        // straight after another.
        for (size_t failure = 0; failure < delays.size(); ++failure)
            waited.push_back(backoff.Fail());
        QCOMPARE(waited, delays);
        QVERIFY(backoff.Waiting());
        backoff.Reset();
        QVERIFY(!backoff.Waiting());
        QCOMPARE(backoff.Fail(), delays.front());
        // Far past the longest wait of any policy.
        QCOMPARE(policy.Delay(1000), delays.back());
    }

    // Each wait ends in one call of the retry; one ended by a success never calls it.
    void timerCallsTheRetryOncePerWait()
    {
        int retries = 0;
        Backoff backoff({milliseconds(20), 2, milliseconds(40)}, this, [&retries] { ++retries; });
        backoff.Fail();
        QTRY_COMPARE(retries, 1);
        QVERIFY(!backoff.Waiting());
        // A failure during a wait starts the next, longer one in its place.
        backoff.Fail();
        // Two failures in a row may bring only one more retry, so the count goes from 1 to 2 and
        // not to 3.
        backoff.Fail();
        QTRY_COMPARE(retries, 2);

        backoff.Fail();
        backoff.Reset();
        bool laterCalled = false;
        // This wait of 200 ms outlasts the ended one, which is 40 ms at most. By the time it
        // calls, a retry that Reset() had failed to stop would have been counted.
        Backoff later({milliseconds(200), 1, milliseconds(200)}, this, [&laterCalled] { laterCalled = true; });
        later.Fail();
        QTRY_VERIFY(laterCalled);
        QCOMPARE(retries, 2);
    }

    void latchTellsEachEndOfAnOutageOnce_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("said");
        QTest::newRow("met again and again") << "ddd" << "d";
        QTest::newRow("an end of nothing said") << "uu" << "";
        QTest::newRow("its end after it") << "dduu" << "du";
        QTest::newRow("a second outage") << "dudu" << "dudu";
    }

    // Of a run of downs ('d') and ups ('u'), the ones to be said.
    void latchTellsEachEndOfAnOutageOnce()
    {
        QFETCH(QString, events);
        QFETCH(QString, said);
        OutageLatch latch;
        QString told;
        for (const QChar event : events) {
            // Down() and Up() return whether the event is to be said. For "dduu" they give true,
            // false, true, false, which leaves "du".
            if (event == 'd' ? latch.Down() : latch.Up())
                told += event;
            // The state follows the last event even when that event is not said.
            QCOMPARE(latch.IsDown(), event == 'd');
        }
        QCOMPARE(told, said);
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    BackoffTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "BackoffTest.moc"
