// Plays the same 60-second file through VlcWrapper (with its 250 ms poll) and through cvlc
// with the same libVLC arguments, one after the other, into the same null sink, and prints
// CPU time and peak RSS of each process as ratios ours / cvlc. Two rounds in the order
// ours, cvlc, cvlc, ours even out drift of the machine; the ratios compare the sums.
#include "core/vendor/VlcWrapper.h"
#include "support/Pactl.h"
#include "support/ToneFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

using Core::Vendor::VlcStatus;
using Core::Vendor::VlcWrapper;

namespace {

constexpr double kSeconds = 60.0;
constexpr double kCpuTarget = 1.1;
constexpr double kRssTarget = 1.2;

struct Usage {
    bool ok = false;
    double cpuSeconds = 0.0;
    double peakRssMb = 0.0;
    double wallSeconds = 0.0;
};

int PlayThroughWrapper(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    VlcWrapper wrapper;
    QObject::connect(&wrapper, &VlcWrapper::mediaStatusChanged, &app, [&](VlcStatus status) {
        if (status == Core::Vendor::Ended || status == Core::Vendor::Error)
            app.exit(status == Core::Vendor::Ended ? 0 : 1);
    });
    wrapper.SetMedia(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2])));
    wrapper.Play();
    return app.exec();
}

// Runs the command to its end and takes its resource usage (its waited-for children included).
Usage Measure(const std::vector<std::string>& command, const std::vector<std::string>& environment)
{
    Usage usage;
    timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid == 0) {
        unsetenv("DISPLAY");
        for (const auto& entry : environment)
            putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> arguments;
        for (const auto& argument : command)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    int status = 0;
    rusage resources {};
    if (pid < 0 || wait4(pid, &status, 0, &resources) != pid)
        return usage;
    timespec end {};
    clock_gettime(CLOCK_MONOTONIC, &end);
    usage.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    usage.cpuSeconds = resources.ru_utime.tv_sec + resources.ru_utime.tv_usec / 1e6
        + resources.ru_stime.tv_sec + resources.ru_stime.tv_usec / 1e6;
    usage.peakRssMb = resources.ru_maxrss / 1024.0;
    usage.wallSeconds = (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--play")
        return PlayThroughWrapper(argc, argv);

    QCoreApplication app(argc, argv);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // cvlc refuses root and runs as nobody, who needs to reach the file and the sound server.
    QTemporaryDir dir(QStringLiteral("/tmp/bench_vlc_wrapper.XXXXXX"));
    if (!dir.isValid())
        return 1;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup
                                          | QFile::ExeGroup);
    const QString tone = TestSupport::ToneFiles::Tone(dir.path(), "tone60s.mp3", kSeconds);
    if (tone.isEmpty()) {
        fprintf(stderr, "ffmpeg could not make the tone\n");
        return 1;
    }
    const QString socket = dir.path() + "/pulse";
    const QString module = TestSupport::Pactl({"load-module", "module-native-protocol-unix",
                                  "socket=" + socket, "auth-anonymous=1"});
    if (module.isEmpty()) {
        fprintf(stderr, "could not open a sound server socket for nobody\n");
        return 1;
    }
    // A home of its own lets libpulse keep nobody's cookie file there.
    const QString home = dir.path() + "/home";
    const passwd* nobody = getpwnam("nobody");
    if (!nobody || !QDir().mkpath(home)
        || chown(home.toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
        fprintf(stderr, "could not make a home for nobody\n");
        return 1;
    }
    const std::vector<std::string> sound{"PULSE_SERVER=unix:" + socket.toStdString(),
                                         "PULSE_SINK=sinkA"};
    const std::vector<std::string> wrapperCommand{
        QCoreApplication::applicationFilePath().toStdString(), "--play", tone.toStdString()};
    const std::vector<std::string> cvlcCommand{
        "runuser", "-u", "nobody", "--", "env", sound[0], sound[1], "HOME=" + home.toStdString(),
        "XDG_CONFIG_HOME=" + home.toStdString() + "/.config", "cvlc", "--quiet", "--vout",
        "dummy", "--no-stats", "--verbose=0", "--play-and-exit", tone.toStdString()};

    printf("%.0f s of mp3 into sinkA\n", kSeconds);
    double cpu[2] = {0.0, 0.0}; // ours, cvlc
    double rss[2] = {0.0, 0.0};
    bool allPlayed = true;
    for (const int player : {0, 1, 1, 0}) {
        const Usage usage = player == 0 ? Measure(wrapperCommand, sound)
                                        : Measure(cvlcCommand, {});
        printf("%s wall %.1f s, CPU %.2f s, peak RSS %.1f MB%s\n",
               player == 0 ? "VlcWrapper:" : "cvlc:      ", usage.wallSeconds, usage.cpuSeconds,
               usage.peakRssMb, usage.ok ? "" : " (failed)");
        allPlayed = allPlayed && usage.ok;
        cpu[player] += usage.cpuSeconds;
        rss[player] += usage.peakRssMb;
    }
    TestSupport::Pactl({"unload-module", module});
    if (!allPlayed)
        return 1;

    const double cpuRatio = cpu[0] / cpu[1];
    const double rssRatio = rss[0] / rss[1];
    printf("CPU ratio ours/cvlc: %.2f (target at most %.1f)\n", cpuRatio, kCpuTarget);
    printf("RSS ratio ours/cvlc: %.2f (target at most %.1f)\n", rssRatio, kRssTarget);
    return cpuRatio <= kCpuTarget && rssRatio <= kRssTarget ? 0 : 1;
}
