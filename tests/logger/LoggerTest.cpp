/*
 * Checks the text log byte for byte: what each kind of entry leaves in the file, when a full log
 * is set aside, and what happens when nothing can be written. The program plays two parts. Run
 * plainly, it is the test; started as a probe, it writes entries and exits, and the test then
 * looks at the files left behind. Both parts share the table of entries, where the probe finds
 * what to write and the test finds the bytes to expect. They also share the log file beside the
 * executable, so it is removed before each test.
 */
#include "core/utilities/Logger.h"
#include "support/Files.h"
#include "support/SelfProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

using Core::Utilities::Logger;
using namespace Core::DataTypes::Playback;

namespace {

PlaybackPeriod Period(const std::string& name, const std::string& start, const std::string& end)
{
    PlaybackPeriod period;
    period.name = name;
    period.start_time_str = start;
    period.end_time_str = end;
    return period;
}

// Every kind of entry, written by a probe whose clock stands still, with the bytes it must leave.
struct Entry {
    // Both the row's label and the key by which the probe finds the entry, so it must be unique:
    // the search stops at the first match.
    const char* name;
    // Run in the probe, not in the test's own process, where the clock is not stopped.
    std::function<void()> write;
    // No expected text may hold an "@" of its own, since each one is replaced by the prefix.
    QByteArray bytes; // "@" stands for the prefix of the frozen clock
};

const std::vector<Entry>& Entries()
{
    // Built on the first call and kept until the process ends, so the reference returned stays
    // valid.
    static const std::vector<Entry> entries = {
        {"text", [] { Logger::Log("Конфигурация загружена"); }, "@Конфигурация загружена\n\n"},
        {"empty text", [] { Logger::Log(""); }, "@\n\n"},
        {"text with line feeds", [] { Logger::Log("Ошибка:\n\tнет связи\n"); },
         "@Ошибка:\n\tнет связи\n\n\n"},
        {"two entries", [] { Logger::Log("первая"); Logger::Log("вторая"); },
         "@первая\n\n@вторая\n\n"},
        {"empty line", [] { Logger::LogEmptyLine(); }, "\n\n"},
        {"application started", [] { Logger::LogAppRunned(); },
         "\n\n@------------------ ЗАПУСК ПРИЛОЖЕНИЯ ------------------\n\n"},
        {"host available", [] { Logger::LogHostAvailable("http://127.0.0.1:8080/"); },
         "@Хост доступен: http://127.0.0.1:8080/\n\n"},
        {"no host available", [] { Logger::LogNoHostAvailable(); },
         "@Ни один хост не доступен!!!\n\n"},
        {"no days", [] { Logger::LogDays({}); }, "@Дни расписания не найдены!\n\n"},
        {"days",
         [] {
             Day monday;
             monday.day_of_week = "Понедельник";
             monday.date = "02.03.2026";
             // The second period has no name, yet the blanks around the name stay: one before and
             // two after make the three blanks in the expected line.
             monday.periods = {Period("Утро", "07:00", "12:00"), Period("", "12:00", "00:00")};
             // A day without periods still gets its own line, with nothing below it.
             Day tuesday;
             tuesday.day_of_week = "Вторник";
             tuesday.date = "03.03.2026";
             Logger::LogDays({monday, tuesday});
         },
         "@Периоды воспроизведения:\n"
         "\tПонедельник 02.03.2026\n"
         "\t\t Утро  начало 07:00 конец 12:00\n"
         "\t\t   начало 12:00 конец 00:00\n"
         "\tВторник 03.03.2026\n"
         "\n"},
        {"track started",
         [] {
             Track track;
             track.name = "Весна";
             track.author = "Оркестр";
             track.path = "music/весна 1.mp3";
             track.content_type = Music;
             Logger::LogTrackStarted(track);
         },
         "@ Начато воспроизведение трека:\n\tВесна-Оркестр music/весна 1.mp3 music\n\n"},
        {"advertising track started",
         [] {
             // With name, author and path empty, the separators remain: the dash, then the two
             // blanks on either side of the missing path.
             Track track;
             track.content_type = Ads;
             Logger::LogTrackStarted(track);
         },
         "@ Начато воспроизведение трека:\n\t-  clip\n\n"},
        {"host search",
         [] { Logger::LogHostsAvailabilityStarted({"http://127.0.0.1:1/", "https://localhost/"}); },
         "@Поиск доступного хоста начат, хосты для проверки (2):\n"
         "\thttp://127.0.0.1:1/\n\thttps://localhost/\n\n"},
        {"host search without hosts", [] { Logger::LogHostsAvailabilityStarted({}); },
         "@Поиск доступного хоста начат, хосты для проверки (0):\n\n"},
        {"period started", [] { Logger::LogPeriodStarted(Period("День", "12:00", "18:00")); },
         "@Начался период без завершения предъидущего: День 12:00-18:00\n\n"},
        {"period changed",
         [] { Logger::LogPeriodChanged(Period("Утро", "07:00", "12:00"), Period("День", "12:00", "00:00")); },
         "@Период закончился:Утро 07:00-12:00\nНачался:День 12:00-00:00\n\n"},
        {"last period finished", [] { Logger::LogLastPeriodFinished(Period("Вечер", "18:00", "00:00")); },
         "@Последний период закончился:Вечер 18:00-00:00\n\n"},
    };
    return entries;
}

QString LogPath()
{
    return QCoreApplication::applicationDirPath() + "/log.txt";
}

QString PreviousLogPath()
{
    return QCoreApplication::applicationDirPath() + "/log.previous.txt";
}

// Empty both for an empty log and for one that cannot be opened; a test that must tell these apart
// has to check that the file exists.
QByteArray LogBytes()
{
    QFile file(LogPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file of `size` bytes that takes no room on the disk.
bool MakeFileOfSize(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// The probe's side of the entries test: writes the one entry named in the environment.
int WriteEntry(int argc, char** argv)
{
    // The log's folder comes from the application object, so it has to exist before the entry is
    // written.
    QCoreApplication app(argc, argv);
    const QString name = qEnvironmentVariable("LOGGER_TEST_ENTRY");
    for (const auto& entry : Entries())
        if (name == entry.name) {
            entry.write();
            return 0;
        }
    // An unknown name must not pass for an entry that wrote nothing: the test checks the exit code
    // before it compares bytes.
    return 1;
}

// Before QApplication the directory reads as empty; an entry then would land in "/log.txt".
int LogBeforeApplication()
{
    Logger::Log("до запуска");
    Logger::LogEmptyLine();
    Logger::LogAppRunned();
    Logger::LogDays({});
    Logger::LogHostsAvailabilityStarted({});
    return 0;
}

} // namespace

class LoggerTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. The previous log is left
    // alone here, so the test that needs it gone removes it itself.
    void init()
    {
        QFile::remove(LogPath());
    }

    void fileBesideTheExecutable()
    {
        QCOMPARE(QString::fromStdString(Logger::GetLogFileName()), LogPath());
    }

    void prefixIsDateTimeColonBlank()
    {
        const QString prefix = QString::fromStdString(Logger::LocalTimeString());
        // Ten characters of date, a blank, eight of time, then a colon and a blank make 21. The
        // size checks further down count on this number.
        QCOMPARE(prefix.size(), 21);
        QVERIFY2(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d: $").match(prefix).hasMatch(),
                 qPrintable(prefix));
    }

    // The exact bytes of every entry, with the clock stopped by faketime.
    void entries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QByteArray>("bytes");
        for (const auto& entry : Entries())
            QTest::newRow(entry.name) << entry.name << "2026-03-05 07:30:09"
                                      << QByteArray("05.03.2026 07:30:09: ") << entry.bytes;
        // A second moment shows that the prefix follows the clock. The expected bytes are those of
        // the table's first row, so "text" has to stay first.
        QTest::newRow("text, at another time") << "text" << "2027-11-21 23:04:00"
                                               << QByteArray("21.11.2027 23:04:00: ")
                                               << Entries().front().bytes;
    }

    void entries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, clock);
        QFETCH(QByteArray, prefix);
        QFETCH(QByteArray, bytes);
        // Set before the probe starts, as the probe reads it to choose its entry.
        qputenv("LOGGER_TEST_ENTRY", entry.toUtf8());
        const TestSupport::ProbeRun run = TestSupport::RunProbe("entry", clock);
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        // The replacement works in place, hence the copy. An expectation with two marks, as for
        // "two entries", gets the prefix twice.
        QCOMPARE(LogBytes(), QByteArray(bytes).replace('@', prefix));
    }

    void appendsToWhatIsThere()
    {
        {
            // The inner block closes the file, so the old entry is on disk before the logger
            // appends to it.
            QFile file(LogPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("старая запись\n\n");
        }
        Logger::Log("новая");
        // Read back at once: the entry has left the process when Log returns.
        const QByteArray bytes = LogBytes();
        QVERIFY2(bytes.startsWith("старая запись\n\n"), bytes.constData());
        QVERIFY2(bytes.endsWith(": новая\n\n"), bytes.constData());
        // The lengths are in bytes, two for each Cyrillic letter: 27 for the old entry, 21 for the
        // prefix and 12 for the new text with its line feeds, 60 in all. Together with the start
        // and the end checked above, this leaves no room for anything extra between them.
        QCOMPARE(bytes.size(), int(qstrlen("старая запись\n\n") + 21 + qstrlen("новая\n\n")));
    }

    // A log that has reached its limit becomes "log.previous.txt", replacing an older one, and
    // the next entry starts a new "log.txt". The test build lowers the limit through
    // PLAYER_LOG_LIMIT_BYTES; without it the limit is 50 MB. Two entries are written.
    void fullLogMakesWayForANewOne_data()
    {
        QTest::addColumn<int>("loweredLimit");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("olderPrevious");
        // How many of the two entries still go into the log that is then renamed.
        QTest::addColumn<int>("entriesInTheOldLog");
        const qint64 limit = 50LL * 1024 * 1024;
        // -1: the log is not renamed.
        QTest::newRow("lowered, far below") << 1000 << qint64(100) << true << -1;
        // The size is compared before an entry is written, without counting that entry: at 999 the
        // first still goes in and brings the log to 1034, so the second finds it full.
        QTest::newRow("lowered, one byte below") << 1000 << qint64(999) << true << 1;
        // Exactly the limit already counts as full. No older previous log exists here, so the
        // renaming has to work without one to replace.
        QTest::newRow("lowered, reached") << 1000 << qint64(1000) << false << 0;
        QTest::newRow("lowered, beyond") << 1000 << qint64(5000) << true << 0;
        QTest::newRow("50 MB, one byte below") << 0 << limit - 1 << false << 1;
        QTest::newRow("50 MB reached") << 0 << limit << true << 0;
    }

    void fullLogMakesWayForANewOne()
    {
        QFETCH(int, loweredLimit);
        QFETCH(qint64, size);
        QFETCH(bool, olderPrevious);
        QFETCH(int, entriesInTheOldLog);
        if (loweredLimit > 0)
            qputenv("PLAYER_LOG_LIMIT_BYTES", QByteArray::number(loweredLimit));
        QFile::remove(PreviousLogPath());
        const QByteArray older = "старый журнал\n\n";
        if (olderPrevious) {
            QFile previous(PreviousLogPath());
            QVERIFY(previous.open(QIODevice::WriteOnly) && previous.write(older) == older.size());
        }
        QVERIFY(MakeFileOfSize(LogPath(), size));

        const QStringList texts = {"первая", "вторая"};
        for (const QString& text : texts)
            Logger::Log(text.toStdString());
        // Unset before the checks, because a failing check leaves the function at once and the
        // lowered limit would then reach later tests.
        qunsetenv("PLAYER_LOG_LIMIT_BYTES");

        // Prefix, text in UTF-8 and two line feeds: 21 + 12 + 2 = 35 bytes for either text.
        const auto entrySize = [](const QString& text) { return qint64(21 + text.toUtf8().size() + 2); };
        if (entriesInTheOldLog < 0) {
            // Both entries were appended to the same file, 100 + 35 + 35 = 170 bytes, and the
            // older previous log is untouched.
            QCOMPARE(QFileInfo(LogPath()).size(), size + entrySize(texts[0]) + entrySize(texts[1]));
            QCOMPARE(TestSupport::FileBytes(PreviousLogPath()), older);
            return;
        }
        qint64 previousSize = size;
        for (const QString& text : texts.mid(0, entriesInTheOldLog))
            previousSize += entrySize(text);
        // The exact size also shows that the older previous log was replaced and not appended to.
        QCOMPARE(QFileInfo(PreviousLogPath()).size(), previousSize);
        // These entries carry the real time, so the prefix is matched by its form. The anchors
        // make sure that the new log holds the remaining entries and nothing before them.
        QString entries;
        for (const QString& text : texts.mid(entriesInTheOldLog))
            entries += "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d: " + text + "\n\n";
        const QString log = QString::fromUtf8(LogBytes());
        QVERIFY2(QRegularExpression("^" + entries + "$").match(log).hasMatch(), qPrintable(log));
    }

    void unwritableLogIsLostQuietly()
    {
        // A folder under the log's name keeps a file from being opened there, even for root.
        QVERIFY(QDir(QCoreApplication::applicationDirPath()).mkdir("log.txt"));
        Logger::Log("пропадёт");
        Logger::LogDays({});
        Logger::LogEmptyLine();
        QVERIFY(QFileInfo(LogPath()).isDir());
        // Succeeds only on an empty folder. It also has to go for the sake of later tests, as
        // removing a file does not remove a folder.
        QVERIFY(QDir(QCoreApplication::applicationDirPath()).rmdir("log.txt"));
    }

    void nothingWrittenBeforeTheApplicationExists()
    {
        const QString rootLog = "/log.txt";
        if (QFile::exists(rootLog))
            QSKIP("a log.txt already lies in /; cannot tell who wrote it");
        const TestSupport::ProbeRun run = TestSupport::RunProbe("before-application");
        // Noted first and cleaned up before the checks, so that a failure does not leave a file
        // that makes the next run skip this test.
        const bool leaked = QFile::exists(rootLog);
        if (leaked)
            QFile::remove(rootLog);
        QVERIFY2(!leaked, "an entry was written to /log.txt");
        QCOMPARE(run.exitCode, 0);
        // The entries must not turn up beside the executable either; they are dropped.
        QVERIFY(!QFile::exists(LogPath()));
    }
};

int main(int argc, char** argv)
{
    // The probes branch off before the application object below is made: one makes its own, and
    // the other must run without any.
    if (TestSupport::ProbeName() == "entry")
        return WriteEntry(argc, argv);
    if (TestSupport::ProbeName() == "before-application")
        return LogBeforeApplication();
    QCoreApplication app(argc, argv);
    LoggerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LoggerTest.moc"
