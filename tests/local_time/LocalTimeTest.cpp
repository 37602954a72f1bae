#include "core/data_types/PlaybackObject.h"
#include "core/data_types/Server.h"
#include "core/database/DbManager.h"
#include "core/user_environment/UserEnvironment.h"
#include "core/utilities/LocalTimeHelper.h"
#include "core/utilities/Logger.h"
#include "support/SelfProbe.h"

#include <QCoreApplication>
#include <QtTest>

#include <sched.h>
#include <sys/mount.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

using Core::Utilities::LocalTimeHelper;

namespace {

// A probe exits with this when it may not mount.
const int kNoMountNamespace = 77;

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

// The readings in the zone the probe was started in, then in another one set in the process.
int PrintReadingsAcrossAZoneChange()
{
    PrintClockReadings();
    qputenv("TZ", "Asia/Tokyo");
    return PrintClockReadings();
}

// Without TZ the zone is the one of /etc/localtime. In a mount namespace of its own the probe
// lays zone files over it, one after the other, and converts the same instant under each.
int PrintConversionsAcrossLocaltimeReplaced()
{
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return kNoMountNamespace;
    for (const char* zone : {"Europe/Moscow", "Asia/Tokyo"}) {
        const std::string file = std::string("/usr/share/zoneinfo/") + zone;
        if (mount(file.c_str(), "/etc/localtime", nullptr, MS_BIND, nullptr) != 0)
            return kNoMountNamespace;
        printf("%s\n", LocalTimeHelper::TimeStringFromSeconds(1772742600, "%d.%m.%Y %H:%M:%S").c_str());
    }
    return 0;
}

// The entry prefix of the log taken across the midnight after 05.03.2026, a play report across
// the next one.
int PrintReadingsAcrossMidnight(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Core::DataBase::DbManager* db = Core::DataBase::DbManager::GetInstance();
    if (!db->InitEmptyDataBase())
        return 1;
    // Without a server every report is stored at once.
    const auto environment = std::make_shared<Core::UserEnvironment>(
        Core::DataTypes::Auth::Server(), Core::DataTypes::Auth::PlaybackObject(), "", "", "");
    if (!TestSupport::WaitForTheLastSecondOfTheDay())
        return 2;
    printf("log=%s\n", Core::Utilities::Logger::LocalTimeString().c_str());
    Core::DataTypes::Playback::Track advertisement;
    advertisement.id = 21;
    advertisement.content_type = Core::DataTypes::Playback::Ads;
    if (!TestSupport::WaitForTheLastSecondOfTheDay())
        return 2;
    environment->HandleTrackStarted(advertisement, 50, false);
    // The report keeps the time of the start; it goes out once the advertisement really plays.
    environment->HandleTrackProgress(Core::DataTypes::Playback::Ads, 0.25);
    std::vector<Core::Statistics::Report> reports;
    if (!db->SavedReports(reports) || reports.size() != 1)
        return 3;
    printf("report=%s %s\n", reports.front().date.c_str(), reports.front().time.c_str());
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

    // The zone is read again for every reading: TZ set in the running process applies to the next.
    void zoneChangedWhileRunning()
    {
        const TestSupport::ProbeRun run = TestSupport::RunProbe("zone change", "2026-03-05 23:30:00");
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        QCOMPARE(run.output, QByteArray("timestamp=1772742600\ntime=23:30:00\nhours_minutes=23:30\n"
                                        "date=05.03.2026\ncurrent_date=05.03.2026\nseconds_from_day_start=84600\n"
                                        "correct=01110\n"
                                        "timestamp=1772742600\ntime=05:30:00\nhours_minutes=05:30\n"
                                        "date=06.03.2026\ncurrent_date=06.03.2026\nseconds_from_day_start=19800\n"
                                        "correct=01110\n"));
    }

    // So is /etc/localtime, when TZ is not set.
    void localtimeReplacedWhileRunning()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("TZ");
        const TestSupport::ProbeRun run = TestSupport::RunProbeIn("localtime replaced", environment);
        if (run.exitCode == kNoMountNamespace)
            QSKIP("no mount namespace may be made here to lay a zone file over /etc/localtime");
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        QCOMPARE(run.output, QByteArray("05.03.2026 23:30:00\n06.03.2026 05:30:00\n"));
    }

    // Every reading moves the clock on by a second (faketime's "i1"), so that the two texts of a
    // log prefix or a play report would fall on either side of midnight if they were two
    // readings; from one reading, date and time belong together.
    void readingsAcrossMidnight()
    {
        const TestSupport::ProbeRun run = TestSupport::RunProbe("midnight", "@2026-03-05 23:00:00 i1");
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        QCOMPARE(run.output, QByteArray("log=05.03.2026 23:59:59: \nreport=06.03.2026 23:59:59\n"));
    }
};

int main(int argc, char** argv)
{
    if (TestSupport::ProbeName() == "clock")
        return PrintClockReadings();
    if (TestSupport::ProbeName() == "zone change")
        return PrintReadingsAcrossAZoneChange();
    if (TestSupport::ProbeName() == "localtime replaced")
        return PrintConversionsAcrossLocaltimeReplaced();
    if (TestSupport::ProbeName() == "midnight")
        TestSupport::EndProbe(PrintReadingsAcrossMidnight(argc, argv));
    QCoreApplication app(argc, argv);
    LocalTimeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LocalTimeTest.moc"
