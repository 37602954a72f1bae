#include "core/utilities/LocalTimeHelper.h"
#include "support/SelfProbe.h"

#include <QCoreApplication>
#include <QtTest>

#include <cstdio>
#include <ctime>

using Core::Utilities::LocalTimeHelper;

namespace {

// Prints every reading of the clock, one "name=value" line each, for the parent to compare.
int PrintClockReadings()
{
    const long now = LocalTimeHelper::GetDeviceLocalTimeStamp();
    printf("timestamp=%ld\n", now);
    printf("time=%s\n", LocalTimeHelper::GetLocalTimeString().c_str());
    printf("hours_minutes=%s\n", LocalTimeHelper::GetLocalTimeHoursMinutesString().c_str());
    printf("date=%s\n", LocalTimeHelper::GetLocalDateString().c_str());
    printf("current_date=%s\n", LocalTimeHelper::CurrentDateToString().c_str());
    printf("seconds_from_day_start=%ld\n", LocalTimeHelper::LocalTimeToSecondsFromDayStart());
    printf("correct=%d%d%d%d%d\n", LocalTimeHelper::DeviceTimeIsCorrect(now - 61),
           LocalTimeHelper::DeviceTimeIsCorrect(now - 60), LocalTimeHelper::DeviceTimeIsCorrect(now),
           LocalTimeHelper::DeviceTimeIsCorrect(now + 60),
           LocalTimeHelper::DeviceTimeIsCorrect(now + 61));
    return 0;
}

} // namespace

class LocalTimeTest : public QObject {
    Q_OBJECT

private slots:
    void timesOfDay_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<long>("start");
        QTest::addColumn<long>("end");
        QTest::newRow("morning") << "07:30" << 27000L << 27000L;
        QTest::newRow("last minute") << "23:59" << 86340L << 86340L;
        QTest::newRow("midnight") << "00:00" << 0L << 86400L;
        QTest::newRow("24:00") << "24:00" << 86400L << 86400L;
        QTest::newRow("one past midnight") << "00:01" << 60L << 60L;
        QTest::newRow("no range test") << "99:99" << 362340L << 362340L;
        QTest::newRow("other separator") << "07-30" << 27000L << 27000L;
        QTest::newRow("four bytes") << "7:30" << 0L << 0L;
        QTest::newRow("six bytes") << "07:300" << 0L << 0L;
        QTest::newRow("empty") << "" << 0L << 0L;
        QTest::newRow("leading blank") << " 7:30" << 27000L << 27000L;
        QTest::newRow("sign") << "+7:-5" << 24900L << 24900L;
        QTest::newRow("negative hour") << "-1:00" << -3600L << -3600L;
        QTest::newRow("digit then letter") << "7h:3m" << 25380L << 25380L;
        // Garbage must not stop the program; it reads as a malformed text does.
        QTest::newRow("letters in the hour") << "ab:30" << 0L << 0L;
        QTest::newRow("letters in the minute") << "07:ab" << 0L << 0L;
        QTest::newRow("all letters") << "xx:xx" << 0L << 0L;
        QTest::newRow("blanks") << "  :  " << 0L << 0L;
        QTest::newRow("signs only") << "--:++" << 0L << 0L;
        QTest::newRow("five bytes of Cyrillic") << "ч:30" << 0L << 0L;
    }

    void timesOfDay()
    {
        QFETCH(QString, time);
        QFETCH(long, start);
        QFETCH(long, end);
        const std::string text = time.toStdString();
        QCOMPARE(LocalTimeHelper::StartTimeToSecondsFromDayStart(text), start);
        QCOMPARE(LocalTimeHelper::EndTimeToSecondsFromDayStart(text), end);
    }

    void embeddedNulIsMalformed()
    {
        const std::string text("07:\0" "0", 5);
        QCOMPARE(LocalTimeHelper::StartTimeToSecondsFromDayStart(text), 0L);
        QCOMPARE(LocalTimeHelper::EndTimeToSecondsFromDayStart(std::string("\0\0:00", 5)), 0L);
    }

    void timeStringFromSeconds_data()
    {
        QTest::addColumn<QString>("timeZone");
        QTest::addColumn<long>("seconds");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("epoch in Moscow") << "Europe/Moscow" << 0L << "%d.%m.%Y %H:%M:%S"
                                         << "01.01.1970 03:00:00";
        QTest::newRow("epoch in UTC") << "UTC" << 0L << "%d.%m.%Y %H:%M:%S" << "01.01.1970 00:00:00";
        QTest::newRow("hours and minutes") << "Europe/Moscow" << 1772685009L << "%H:%M" << "07:30";
        QTest::newRow("date") << "Asia/Almaty" << 1798750799L << "%d.%m.%Y" << "01.01.2027";
        QTest::newRow("empty format") << "UTC" << 0L << "" << "";
        QTest::newRow("31 bytes fit") << "UTC" << 0L << "%Y-%m-%d %H:%M:%S ..........."
                                      << "1970-01-01 00:00:00 ...........";
        QTest::newRow("32 bytes do not") << "UTC" << 0L << "%Y-%m-%d %H:%M:%S ............"
                                         << "";
    }

    void timeStringFromSeconds()
    {
        QFETCH(QString, timeZone);
        QFETCH(long, seconds);
        QFETCH(QString, format);
        QFETCH(QString, text);
        const QByteArray savedZone = qgetenv("TZ");
        qputenv("TZ", timeZone.toUtf8());
        tzset();
        const std::string result = LocalTimeHelper::TimeStringFromSeconds(seconds, format.toStdString());
        qputenv("TZ", savedZone);
        tzset();
        QCOMPARE(QString::fromStdString(result), text);
    }

    // The clock is set with faketime and stopped there, so every reading is exact.
    void clockReadings_data()
    {
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("timeZone");
        QTest::addColumn<QByteArray>("readings");
        QTest::newRow("morning") << "2026-03-05 07:30:09" << "Europe/Moscow"
            << QByteArray("timestamp=1772685009\ntime=07:30:09\nhours_minutes=07:30\n"
                          "date=05.03.2026\ncurrent_date=05.03.2026\nseconds_from_day_start=27009\n");
        QTest::newRow("same local time in UTC") << "2026-03-05 07:30:09" << "UTC"
            << QByteArray("timestamp=1772695809\ntime=07:30:09\nhours_minutes=07:30\n"
                          "date=05.03.2026\ncurrent_date=05.03.2026\nseconds_from_day_start=27009\n");
        QTest::newRow("midnight, first days of January") << "2026-01-09 00:00:00" << "Europe/Moscow"
            << QByteArray("timestamp=1767906000\ntime=00:00:00\nhours_minutes=00:00\n"
                          "date=09.01.2026\ncurrent_date=09.01.2026\nseconds_from_day_start=0\n");
        QTest::newRow("last second of the year") << "2026-12-31 23:59:59" << "Europe/Moscow"
            << QByteArray("timestamp=1798750799\ntime=23:59:59\nhours_minutes=23:59\n"
                          "date=31.12.2026\ncurrent_date=31.12.2026\nseconds_from_day_start=86399\n");
        QTest::newRow("two-digit day and month") << "2026-10-10 12:00:00" << "Europe/Moscow"
            << QByteArray("timestamp=1791622800\ntime=12:00:00\nhours_minutes=12:00\n"
                          "date=10.10.2026\ncurrent_date=10.10.2026\nseconds_from_day_start=43200\n");
    }

    void clockReadings()
    {
        QFETCH(QString, clock);
        QFETCH(QString, timeZone);
        QFETCH(QByteArray, readings);
        const TestSupport::ProbeRun run = TestSupport::RunProbe("clock", clock, timeZone);
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        // Sixty seconds either way still count as correct, sixty-one do not.
        QCOMPARE(run.output, readings + "correct=01110\n");
    }
};

int main(int argc, char** argv)
{
    if (TestSupport::ProbeName() == "clock")
        return PrintClockReadings();
    QCoreApplication app(argc, argv);
    LocalTimeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LocalTimeTest.moc"
