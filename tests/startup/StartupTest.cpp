/*
 * Runs the real player program as a child process and judges it by what comes out: the message
 * lines on its standard output and the facts that a preloaded probe writes to its standard error.
 * The program and a tone file are first placed in the test's own directory. Each test prepares the
 * environment, the arguments and, where needed, the saved sign-in and settings before RunProgram
 * starts the program. It then checks that the run ended with code 0 before it looks at a fact.
 */
#include "core/settings/Settings.h"
#include "support/AccountsFixture.h"
#include "support/ToneFiles.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace TestSupport;

namespace {

QString AppDir()
{
    return QCoreApplication::applicationDirPath();
}

// Callers look at finished as well as exitCode: after a time-out the program may not yet have
// ended when its status is read.
struct ProgramRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray output; // the program's standard output: its message lines
    QByteArray errors;
    QMap<QString, QString> facts; // what the probe reported
};

// Starts the program from this test's directory, with the start-up probe preloaded, and waits
// until the probe has closed its window.
ProgramRun RunProgram(const QProcessEnvironment& environment, const QStringList& arguments = {})
{
    QProcessEnvironment probed = environment;
    // Beside the test's clock, when it has one.
    const QString preloaded = probed.value("LD_PRELOAD");
    // The list is separated by spaces and the probe goes first: with "clock.so" already there, it
    // becomes the probe's path followed by " clock.so".
    probed.insert("LD_PRELOAD", STARTUP_PROBE + (preloaded.isEmpty() ? "" : " " + preloaded));
    // The probe comes ahead of AddressSanitizer's runtime, which a sanitized build would refuse.
    const QString sanitizer = probed.value("ASAN_OPTIONS");
    probed.insert("ASAN_OPTIONS", (sanitizer.isEmpty() ? "" : sanitizer + ":") + "verify_asan_link_order=0");
    probed.insert("STARTUP_PROBE_TONE", AppDir() + "/tone.wav");
    QProcess process;
    process.setProcessEnvironment(probed);
    process.setWorkingDirectory(AppDir());
    process.start(AppDir() + "/lirano_player", arguments);
    ProgramRun run;
    run.finished = process.waitForFinished(60000);
    if (!run.finished)
        process.kill();
    // QProcess gives no valid exit code after a crash, so a crash is turned into -1, which fails
    // the callers' check for 0.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    // "probe: " is seven characters long, so "probe: minimum_size=1024x708" gives minimum_size the
    // value "1024x708". The value runs to the end of the line, further equals signs included, and
    // a fact reported twice keeps its last value.
    for (const QByteArray& line : run.errors.split('\n')) {
        if (line.startsWith("probe: ") && line.contains('=')) {
            const QString fact = QString::fromUtf8(line.mid(7));
            run.facts[fact.section('=', 0, 0)] = fact.section('=', 1);
        }
    }
    return run;
}

QString Describe(const ProgramRun& run)
{
    // The two outputs go in with one call of arg(), which fills both places in a single pass; a
    // "%3" inside the program's output is thus left as it is.
    return QString("exit %1\n%2\n%3").arg(run.exitCode).arg(QString::fromUtf8(run.output), QString::fromUtf8(run.errors));
}

} // namespace

class StartupTest : public AccountsFixture {
    Q_OBJECT

private slots:
    // This hides the fixture's step of the same name, which therefore has to be called here.
    void initTestCase()
    {
        AccountsFixture::initTestCase();
        // QFile::copy() does not overwrite, so the program left by an earlier run has to go first.
        // On a first run there is none, and the result does not matter.
        QFile::remove(AppDir() + "/lirano_player");
        QVERIFY(QFile::copy(PLAYER_EXECUTABLE, AppDir() + "/lirano_player"));
        QVERIFY(!ToneFiles::Tone(AppDir(), "tone.wav", 3).isEmpty());
    }

    // The environment as start-up leaves it; libVLC plays with the plug-in path it set.
    void environment_data()
    {
        // An invalid value stands for a variable that is not set and "" for one that is set but
        // empty.
        QTest::addColumn<QVariant>("fontDpi");
        QTest::addColumn<QString>("expectedDpi");
        QTest::addColumn<QVariant>("pluginPath");
        // The DPI falls back to 84 when unset or empty and is otherwise left alone, while the
        // plug-in path is replaced in each case.
        QTest::newRow("nothing set") << QVariant() << "84" << QVariant();
        QTest::newRow("DPI empty") << QVariant("") << "84" << QVariant();
        QTest::newRow("DPI 96, plug-in path elsewhere") << QVariant("96") << "96" << QVariant("/usr/lib/other/plugins");
        QTest::newRow("plug-in path empty") << QVariant() << "84" << QVariant("");
    }

    void environment()
    {
        QFETCH(QVariant, fontDpi);
        QFETCH(QString, expectedDpi);
        QFETCH(QVariant, pluginPath);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("QT_FONT_DPI");
        environment.remove("VLC_PLUGIN_PATH");
        if (fontDpi.isValid())
            environment.insert("QT_FONT_DPI", fontDpi.toString());
        if (pluginPath.isValid())
            environment.insert("VLC_PLUGIN_PATH", pluginPath.toString());
        const ProgramRun run = RunProgram(environment);
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(Describe(run)));
        QCOMPARE(run.facts.value("QT_FONT_DPI"), expectedDpi);
        // The variable alone would not show that it was set in time: Qt reads it when it sets up
        // its screens, and logical_dpi is what came of it.
        QCOMPARE(run.facts.value("logical_dpi"), expectedDpi);
        QCOMPARE(run.facts.value("VLC_PLUGIN_PATH"), AppDir() + "/plugins");
        QVERIFY(!QFile::exists(AppDir() + "/plugins"));
        QCOMPARE(run.facts.value("vlc"), QString("playing"));
        QCOMPARE(run.facts.value("version"), QString("3.13"));
        QCOMPARE(run.facts.value("title"), QString("ЛИРАНО"));
    }

    void windowCannotBeMadeSmaller()
    {
        const ProgramRun run = RunProgram(QProcessEnvironment::systemEnvironment());
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(Describe(run)));
        QCOMPARE(run.facts.value("minimum_size"), QString("1024x708"));
        QCOMPARE(run.facts.value("size_after_shrinking"), QString("1024x708"));
    }

    // Every type gives the same line, whatever Qt's own message pattern says; a message of
    // several lines is written as it is, followed by one newline.
    void messageLines()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_MESSAGE_PATTERN", "%{type} %{file}:%{line} %{function}: %{message}");
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const ProgramRun run = RunProgram(environment);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(Describe(run)));
        const QString output = QString::fromLocal8Bit(run.output);
        const QString stamp = "\\[(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3})\\] LIRANO_LOG: ";
        for (const QString& message : {"probe debug", "probe info", "probe warning", "probe critical"}) {
            // The group for the start of the line comes first, so the time stamp is the second
            // capture. The newline after the message rejects a line with more text on it.
            const QRegularExpression line("(^|\\n)" + stamp + message + "\\n");
            const QRegularExpressionMatch match = line.match(output);
            QVERIFY2(match.hasMatch(), qPrintable(message + " in\n" + output));
            const QDateTime time = QDateTime::fromString(match.captured(2), "yyyy-MM-dd hh:mm:ss.zzz");
            QVERIFY2(time >= before && time <= after, qPrintable(match.captured(2)));
        }
        // One stamp stands before both lines; a stamp on the second would break the match.
        QVERIFY2(QRegularExpression("(^|\\n)" + stamp + "probe first line\\nprobe second line\\n").match(output).hasMatch(),
                 qPrintable(output));
        // Nothing of Qt's messages reaches the application log.
        QFile log(AppDir() + "/log.txt");
        QVERIFY(!log.open(QIODevice::ReadOnly) || !log.readAll().contains("probe"));
    }

    void firstScreen_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("startAtLogin");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("minimized");
        const QString signIn = "UI::Desktop::SignInWidgetDesktop";
        const QString shell = "UI::Desktop::PlayerWidgetDesktop";
        QTest::newRow("nobody signed in") << false << false << QStringList() << signIn << "0";
        QTest::newRow("saved sign-in") << true << false << QStringList() << shell << "0";
        // The window starts minimized only when three things meet: a saved sign-in, the -autorun
        // argument and the setting. Each of the three rows below lacks one of them.
        QTest::newRow("saved sign-in, started at login") << true << true << QStringList{"-autorun"} << shell << "1";
        QTest::newRow("saved sign-in, start at login on, started by hand") << true << true << QStringList() << shell << "0";
        QTest::newRow("saved sign-in, -autorun, start at login off") << true << false << QStringList{"-autorun"} << shell << "0";
        QTest::newRow("nobody signed in, started at login") << false << true << QStringList{"-autorun"} << signIn << "0";
    }

    void firstScreen()
    {
        QFETCH(bool, saved);
        QFETCH(bool, startAtLogin);
        QFETCH(QStringList, arguments);
        QFETCH(QString, screen);
        QFETCH(QString, minimized);
        if (saved)
            QVERIFY(SignInFromSavedData());
        // Both settings are written on each row, off included, so that nothing remains from the
        // row before.
        Core::Settings::SetAutoRunEnabled(startAtLogin);
        Core::Settings::SetMinimizeOnAutoRun(startAtLogin);
        const ProgramRun run = RunProgram(QProcessEnvironment::systemEnvironment(), arguments);
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(Describe(run)));
        QCOMPARE(run.facts.value("screen"), screen);
        QCOMPARE(run.facts.value("screens"), QString("1"));
        QCOMPARE(run.facts.value("minimized"), minimized);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StartupTest.moc"
