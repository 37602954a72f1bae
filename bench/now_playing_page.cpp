// One schedule of music with crossfade, served by the stand-in, played for two minutes by the
// whole program with its now-playing page shown and, side by side, by a program of the core
// alone (the user environment from the saved sign-in, its player started, no screens), each in
// an application directory of its own. Prints the CPU time and the peak resident memory of both,
// their ratio and difference, and the ratio of their CPU time in the minute that follows with the
// program's window unmapped, as a window manager leaves a minimized window. Then hosts the
// program's window in this process, a 5 ms timer measuring how late the event loop comes to it,
// and prints the longest stall within a second of each track change, the frames per second its
// now-playing page draws meanwhile, and those it draws while the window is minimized. Exits with
// 1 when a target is missed.

#include "core/content_playing/Player.h"
#include "core/content_playing/PlayerObserver.h"
#include "core/database/DbManager.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/EngineMedia.h"
#include "support/PlayReports.h"
#include "support/PrivateSink.h"
#include "support/ServedConfiguration.h"
#include "support/StandInService.h"
#include "support/ToneFiles.h"
#include "support/XDisplay.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/NowPlayingWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using Core::DataTypes::Playback::Music;
using namespace TestSupport;

namespace {

// Counted from process start, so the CPU figures compared against kTargetCpuRatio include the
// start-up of both programs.
constexpr int kPlaySeconds = 120;
constexpr int kShellSeconds = 60;
// Tracks of 12 s overlapping by a 3 s crossfade change about every 9 s, so a 60 s run sees roughly
// six changes, above the three that main requires.
constexpr int kTracks = 5;
constexpr double kTrackSeconds = 12;
constexpr double kTargetCpuRatio = 1.5;
constexpr int kUnmappedSeconds = 60;
constexpr double kTargetUnmappedCpuRatio = 1.2;
constexpr double kTargetRssDifferenceMb = 100;
// Compared with the lateness of a 5 ms timer, not with its whole interval: a turn that comes 55 ms
// after the previous one is 50 ms late and still meets the target.
constexpr double kTargetStallMs = 50;
constexpr double kTargetFramesPerSecond = 1.2;
constexpr int kMinimizedSeconds = 10;

// The executable runs copies of itself, and this variable picks their role: "prepare" writes an
// application directory, "core" plays without screens. With another value or none, main runs the
// whole benchmark.
const char* const kModeVariable = "NOW_PLAYING_BENCH_MODE";
const char* const kServerVariable = "NOW_PLAYING_BENCH_SERVER";
const char* const kSinkVariable = "NOW_PLAYING_BENCH_SINK";

// This process's own directory: the settings, database, log and media of the application.
QString AppDir()
{
    // Needs an application object to exist, so callers run only after main has made one. Since the
    // executable is copied into each directory, every copy gets its own answer here.
    return QCoreApplication::applicationDirPath();
}

// The sign-in of the stand-in's object and the settings of the run, in this directory.
bool Prepare(const QString& serverUrl, const QString& sink)
{
    Core::DataTypes::Auth::Server server;
    server.id = 1;
    server.name = "stand-in";
    server.url = serverUrl.toStdString();
    // The empty database has to exist before the sign-in can be saved. A failure of either step
    // returns false before the settings are touched.
    auto* database = Core::DataBase::DbManager::GetInstance();
    if (!database->InitEmptyDataBase()
        || !database->SaveAuthData(StandInObject(), server, "login", "password", kStandInToken))
        return false;
    Core::Settings::SetAutoPlayOnAppStart(true);
    Core::Settings::SetUseCrossfade(true);
    Core::Settings::SetCrossfadeIntervalSeconds(3);
    // With shuffle off, the program and the core play the tracks in the same order, which keeps
    // their loads comparable.
    Core::Settings::SetShuffle(Music, false);
    return UseAudioOutput(sink);
}

// The core alone: what the now-playing page does at start, without the page.
int RunCore()
{
    // The callback holds the environment by shared pointer, so it stays alive while the
    // configuration loads. A failed load only prints a message and the process keeps running; the
    // parent notices it by the missing sound and track starts.
    Core::UserEnvironment::GetSignedInEnvironment([](std::shared_ptr<Core::UserEnvironment> environment) {
        environment->LoadPlaybackConfiguration(
            [environment](bool, std::string) {
                if (const auto player = environment->GetContentPlayer())
                    player->Start();
            },
            [](std::shared_ptr<Core::DataTypes::Error> error) {
                std::fprintf(stderr, "core: load failed: %s\n", error->message.c_str());
            });
    });
    // Runs until the parent kills the process; the core has no end of its own.
    return QCoreApplication::exec();
}

// CPU time is cumulative and the memory is a peak, so a shorter stretch can be measured only for
// CPU, by subtracting two readings. Both stay 0 when /proc cannot be read, which main treats as a
// miss for CPU.
struct Usage {
    double cpuSeconds = 0;
    double peakRssMb = 0;
};

// Of a running process, from /proc.
Usage UsageOf(qint64 pid)
{
    Usage usage;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        // The fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // The list begins at field 3, so field 14 is at index 11 and field 15 at index 12. The sum
        // is in clock ticks: at 100 ticks a second, 250 + 50 ticks make 3 s. Cutting at the last
        // parenthesis keeps a command name with spaces from shifting the indexes.
        usage.cpuSeconds = (fields.value(11).toDouble() + fields.value(12).toDouble()) / sysconf(_SC_CLK_TCK);
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                usage.peakRssMb = line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
        }
    }
    return usage;
}

// Counts a message of the player's log, so the text here must match the logged one exactly. A
// missing log counts as no starts. main reads it after both processes have ended, so the unmapped
// minute is included.
int TrackStartsLogged(const QString& dir)
{
    QFile log(dir + "/log.txt");
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromUtf8(log.readAll()).count("Начато воспроизведение трека");
}

bool CopyInto(const QString& file, const QString& dir)
{
    QDir().mkpath(dir);
    const QString target = dir + "/" + QFileInfo(file).fileName();
    // QFile::copy does not overwrite, so a copy left by an earlier run has to go first or the call
    // would fail.
    QFile::remove(target);
    return QFile::copy(file, target);
}

QProcessEnvironment EnvironmentFor(const QString& mode, const StandInService& service, const PrivateSink& sink)
{
    // Starts from the environment of this process, so that the children keep the display and
    // session settings and differ only in the three variables.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kModeVariable, mode);
    environment.insert(kServerVariable, service.BaseUrl());
    environment.insert(kSinkVariable, sink.Name());
    return environment;
}

// Runs this executable's copy inside `dir`, because the sign-in and settings are written to the
// directory of the running executable. The copy must therefore be in place first, also next to the
// player program. The exit code counts only after a normal exit, hence both checks.
bool RunPrepare(const QString& dir, const StandInService& service, const PrivateSink& sink)
{
    QProcess prepare;
    prepare.setProcessEnvironment(EnvironmentFor("prepare", service, sink));
    prepare.setWorkingDirectory(dir);
    prepare.setProcessChannelMode(QProcess::ForwardedChannels);
    prepare.start(dir + "/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName(), QStringList());
    return prepare.waitForFinished(30000) && prepare.exitStatus() == QProcess::NormalExit && prepare.exitCode() == 0;
}

void Start(QProcess& process, const QString& program, const QString& mode, const StandInService& service,
           const PrivateSink& sink)
{
    process.setProcessEnvironment(EnvironmentFor(mode, service, sink));
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    // The program's console messages are of no interest here.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Does not wait for the process to start. A program that fails to start shows up later as
    // silence and zero CPU time.
    process.start(program, QStringList());
}

// Kills without a clean shutdown, then waits, so that the log is no longer being written when it
// is read. Usage must be read before this, as the /proc entry goes with the process.
void Stop(QProcess& process)
{
    process.kill();
    process.waitForFinished(10000);
}

// Takes about a second of recording, which is why the waits before or after it in main are
// shortened by 1000 ms. A silent sink has an RMS of 0 and fails the threshold.
bool Sounds(PrivateSink& sink)
{
    return PrivateSink::Rms(sink.Record(1000)) > 1e-3;
}

// Records the start of every music track.
class TrackStarts : public Core::ContentPlaying::PlayerObserver {
public:
    // Keeps a reference to the clock, which must outlive the observer. Sharing it with the ticker
    // puts track starts and lateness on one time scale.
    explicit TrackStarts(const QElapsedTimer& clock) : clock(clock) {}

    void PlayerDidStartPlayingTrack(const Core::ContentPlaying::Player&, Core::DataTypes::Playback::ContentType type,
                                    const Core::DataTypes::Playback::Track&, bool) override
    {
        if (type == Music)
            atMs.push_back(clock.elapsed());
    }

    std::vector<qint64> atMs;

private:
    const QElapsedTimer& clock;
};

// `minimized` is a plain count rather than a rate, because its target is no frame at all.
struct Frames {
    double perSecond = 0;
    int minimized = 0;
};

// The program's window in this process with its saved sign-in; a 5 ms timer records how late
// each of its turns comes. Returns the longest lateness within a second of each track change.
std::vector<double> StallsAtTrackChanges(const StandInService& service, PrivateSink& sink, bool& played,
                                         Frames& frames)
{
    std::vector<double> stalls;
    // Comes before the window is made, so that the window finds the saved sign-in and the autoplay
    // setting. An empty result is reported by main as a miss, since it has fewer than three
    // changes.
    if (!Prepare(service.BaseUrl(), sink.Name()))
        return stalls;
    UI::UiKit::GetInstance();
    auto* window = new UI::Desktop::MainWindowDesktop();
    window->setMinimumSize(1024, 708);
    window->show();

    QElapsedTimer clock;
    clock.start();
    TrackStarts starts(clock);
    std::shared_ptr<Core::ContentPlaying::Player> player;
    // Asks for the player again at each poll, as it may not exist or not play yet. The polling
    // also runs the event loop, which the window needs to load and start playing. It gives up
    // after 20 s.
    const bool playing = QTest::qWaitFor(
        [&] {
            Core::UserEnvironment::GetSignedInEnvironment(
                [&](std::shared_ptr<Core::UserEnvironment> environment) { player = environment->GetContentPlayer(); });
            return player && player->CurrentState().playingNow;
        },
        20000);
    if (!playing)
        return stalls;
    // Added once music is already playing, so the first track's start is not recorded and the list
    // holds changes from one track to the next.
    player->AddObserver(&starts);
    auto* page = window->findChild<UI::Desktop::NowPlayingWidgetDesktop*>();
    auto* quickWidget = page ? page->findChild<QQuickWidget*>() : nullptr;
    if (!quickWidget)
        return stalls;
    int drawn = 0;
    // The direct connection counts each frame as it is drawn instead of queueing the count behind
    // other events. The quick widget is the context object, so the connection ends with it, while
    // `drawn` still exists.
    QObject::connect(quickWidget->quickWindow(), &QQuickWindow::afterRendering, quickWidget, [&drawn] { ++drawn; },
                     Qt::DirectConnection);
    // The frames of the page's first showing of what plays are not those of the music playing.
    QTest::qWait(2000);
    drawn = 0;

    std::vector<std::pair<qint64, double>> lateness;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    qint64 last = clock.elapsed();
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        // If the last turn was at 1000 ms and this one is at 1062, the loop was 62 - 5 = 57 ms
        // late, over the target of 50. A turn that comes early gives a negative value, which the
        // maximum below ignores.
        lateness.emplace_back(now, double(now - last - 5));
        last = now;
    });
    ticker.start();
    QTest::qWait(kShellSeconds * 1000 / 2);
    played = Sounds(sink);
    QTest::qWait(kShellSeconds * 1000 / 2);
    // Stopped before the window is minimized, so that the work of minimizing is not taken for a
    // stall.
    ticker.stop();
    frames.perSecond = double(drawn) / kShellSeconds;
    window->showMinimized();
    QTest::qWait(500);
    // Reset after half a second, so that frames drawn while the window was going away are not
    // counted as frames of the minimized window.
    drawn = 0;
    QTest::qWait(kMinimizedSeconds * 1000);
    frames.minimized = drawn;
    // The observer is a local object, so it must leave the player before this function returns.
    player->RemoveObserver(&starts);
    player->Stop(true);

    for (qint64 start : starts.atMs) {
        // Stays 0 when no turn of the ticker lies within a second of the start, for instance for a
        // track that starts while the window is minimized.
        double worst = 0;
        for (const auto& [at, late] : lateness) {
            // Each turn is stamped when it arrives, at the end of its delay. A start at 9000 ms
            // takes the turns from 8000 to 10000.
            if (at >= start - 1000 && at <= start + 1000)
                worst = std::max(worst, late);
        }
        stalls.push_back(worst);
    }
    // Deleted while `drawn` is still in scope, because the frame counter connected to the quick
    // widget refers to it.
    delete window;
    return stalls;
}

} // namespace

int main(int argc, char** argv)
{
    // Read before an application object is made, because the roles need different ones: the two
    // child roles run without a GUI, the benchmark itself with widgets.
    const QByteArray mode = qgetenv(kModeVariable);
    if (mode == "prepare") {
        QCoreApplication app(argc, argv);
        return Prepare(qEnvironmentVariable(kServerVariable), qEnvironmentVariable(kSinkVariable)) ? 0 : 1;
    }
    if (mode == "core") {
        QCoreApplication app(argc, argv);
        app.setApplicationVersion("3.13");
        return RunCore();
    }

    // As the program starts.
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    // Set before the QApplication, which takes its font resolution at start. A value given from
    // outside is kept, and child processes inherit the result.
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "84");
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    app.setApplicationVersion("3.13");

    StandInService service;
    const QString sources = AppDir() + "/sources";
    QDir().mkpath(sources);
    ServedConfiguration configuration(1, service.MediaUrl());
    QList<int> ids;
    for (int id = 1; id <= kTracks; ++id) {
        const QString tone = ToneFiles::Tone(sources, QStringLiteral("m%1.wav").arg(id), kTrackSeconds, 300 + 50 * id);
        if (tone.isEmpty()) {
            std::printf("cannot make the tones\n");
            return 1;
        }
        configuration.AddTrack(Music, id, tone);
        ids << id;
    }
    configuration.AddPlaylist(1, Music, ids);
    configuration.AddPeriod(QDate::currentDate().toString("dd.MM.yyyy"), "day", "00:00", "00:00", 1);
    // Served only once the tracks, the playlist and the period are in, and before a client starts,
    // so both programs load the same full schedule.
    service.SetState(configuration.State());

    // A sink for each program, so that the silence of one is not hidden by the sound of the other.
    PrivateSink programSink;
    PrivateSink coreSink;
    const QString programDir = AppDir() + "/program";
    const QString coreDir = AppDir() + "/core";
    const QString self = QCoreApplication::applicationFilePath();
    // The order matters: preparing needs the copied executables, the service's address and the
    // names of the sinks, and the evaluation stops at the first step that fails.
    if (!service.IsRunning() || !programSink.IsLoaded() || !coreSink.IsLoaded() || !CopyInto(PLAYER_EXECUTABLE, programDir)
        || !CopyInto(self, programDir) || !CopyInto(self, coreDir) || !RunPrepare(programDir, service, programSink)
        || !RunPrepare(coreDir, service, coreSink)) {
        std::printf("cannot prepare the two programs\n");
        return 1;
    }

    QProcess program;
    QProcess core;
    Start(program, programDir + "/" + QFileInfo(PLAYER_EXECUTABLE).fileName(), "", service, programSink);
    Start(core, coreDir + "/" + QFileInfo(self).fileName(), "core", service, coreSink);
    QTest::qWait(kPlaySeconds * 1000 / 2);
    const bool programSounds = Sounds(programSink);
    const bool coreSounds = Sounds(coreSink);
    QTest::qWait(kPlaySeconds * 1000 / 2 - 1000);
    const Usage whole = UsageOf(program.processId());
    const Usage alone = UsageOf(core.processId());
    bool unmapped = true;
    // Unmap stands first in the condition, so the remaining windows are still unmapped after one
    // has failed.
    for (qulonglong window : XDisplay::Windows(program.processId()))
        unmapped = XDisplay::Unmap(window) && unmapped;
    unmapped = unmapped && XDisplay::Windows(program.processId()).isEmpty();
    // What the unmapping itself costs is not of interest.
    QTest::qWait(2000);
    // CPU counters only grow, so the cost of the unmapped minute is the difference between these
    // readings and those at its end.
    const Usage wholeBeforeUnmapped = UsageOf(program.processId());
    const Usage aloneBeforeUnmapped = UsageOf(core.processId());
    QTest::qWait(kUnmappedSeconds * 1000 - 1000);
    const bool programSoundsUnmapped = Sounds(programSink);
    const Usage wholeUnmapped = UsageOf(program.processId());
    const Usage aloneUnmapped = UsageOf(core.processId());
    Stop(program);
    Stop(core);
    const int programStarts = TrackStartsLogged(programDir);
    const int coreStarts = TrackStartsLogged(coreDir);

    bool missed = false;
    std::printf("%d s of music with crossfade (%d tracks of %.0f s, 3 s crossfade)\n", kPlaySeconds, kTracks,
                kTrackSeconds);
    std::printf("  whole program, now-playing page shown: CPU %.2f s, peak RSS %.1f MB, %d track starts%s\n",
                whole.cpuSeconds, whole.peakRssMb, programStarts, programSounds ? "" : ", NO SOUND");
    std::printf("  core alone:                            CPU %.2f s, peak RSS %.1f MB, %d track starts%s\n",
                alone.cpuSeconds, alone.peakRssMb, coreStarts, coreSounds ? "" : ", NO SOUND");
    // A ratio of 0 marks a measurement that failed and is a miss below, so that unreadable figures
    // cannot pass as a very low load. 9 s against 6 s gives 1.5, which just meets the target.
    const double ratio = alone.cpuSeconds > 0 ? whole.cpuSeconds / alone.cpuSeconds : 0;
    const double difference = whole.peakRssMb - alone.peakRssMb;
    std::printf("  CPU ratio %.2fx (target at most %.1fx), RSS difference %+.1f MB (target at most +%.0f MB)\n", ratio,
                kTargetCpuRatio, difference, kTargetRssDifferenceMb);
    // Two starts show that at least one change of track took place, so the figures include its
    // cost.
    if (!programSounds || !coreSounds || programStarts < 2 || coreStarts < 2) {
        std::printf("  MISS: a program did not play\n");
        missed = true;
    }
    if (ratio == 0 || ratio > kTargetCpuRatio || difference > kTargetRssDifferenceMb) {
        std::printf("  MISS\n");
        missed = true;
    }
    const double wholeUnmappedSeconds = wholeUnmapped.cpuSeconds - wholeBeforeUnmapped.cpuSeconds;
    const double aloneUnmappedSeconds = aloneUnmapped.cpuSeconds - aloneBeforeUnmapped.cpuSeconds;
    const double unmappedRatio = aloneUnmappedSeconds > 0 ? wholeUnmappedSeconds / aloneUnmappedSeconds : 0;
    std::printf("  the next %d s with the program's window unmapped: CPU %.2f s against %.2f s, ratio %.2fx (target at "
                "most %.1fx)%s\n",
                kUnmappedSeconds, wholeUnmappedSeconds, aloneUnmappedSeconds, unmappedRatio, kTargetUnmappedCpuRatio,
                programSoundsUnmapped ? "" : ", NO SOUND");
    if (!unmapped || !programSoundsUnmapped || unmappedRatio == 0 || unmappedRatio > kTargetUnmappedCpuRatio) {
        std::printf("  MISS%s\n", unmapped ? "" : ": the window could not be unmapped");
        missed = true;
    }

    // By now both child programs have been stopped, so they no longer compete with the window for
    // the processor while stalls are measured.
    PrivateSink shellSink;
    bool shellPlayed = false;
    Frames frames;
    const std::vector<double> stalls = StallsAtTrackChanges(service, shellSink, shellPlayed, frames);
    std::printf("The window in this process, %d s: longest event-loop stall within 1 s of each of %zu track changes "
                "(target none over %.0f ms):\n ",
                kShellSeconds, stalls.size(), kTargetStallMs);
    for (double stall : stalls)
        std::printf(" %.0f", stall);
    std::printf(" ms\n");
    // The maximum of an empty list cannot be dereferenced. The 0 used instead does not pass, as
    // the size check below catches it.
    const double worst = stalls.empty() ? 0 : *std::max_element(stalls.begin(), stalls.end());
    if (!shellPlayed || stalls.size() < 3 || worst > kTargetStallMs) {
        std::printf("  MISS%s\n", shellPlayed ? "" : ": no sound");
        missed = true;
    }
    std::printf("  frames of the now-playing page: %.2f a second while music plays (target at most %.1f), %d in %d s "
                "minimized (target none)\n",
                frames.perSecond, kTargetFramesPerSecond, frames.minimized, kMinimizedSeconds);
    // No frames at all while playing is a miss too, since the page then was not seen drawing. In
    // 60 s, 72 frames make exactly 1.2 a second and pass, 73 do not.
    if (frames.perSecond == 0 || frames.perSecond > kTargetFramesPerSecond || frames.minimized > 0) {
        std::printf("  MISS\n");
        missed = true;
    }
    // A miss does not end the run early: the later measurements are still made and printed, and
    // the exit code sums them up.
    return missed ? 1 : 0;
}
