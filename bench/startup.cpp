// Start-up as the user waits for it: from the start of the process to the first painted frame
// of the sign-in document, and the resident memory then. The reference of the same run is a bare
// QQuickWidget program that shows one QML text, started the same way. Both carry the first-frame
// probe. Each is started several times, alternating, after one start of each to warm the caches;
// the machine's other work only ever adds to a start, so the target is judged on the fastest
// start of each (the medians are printed too). Target: the player within 1.5 times the bare
// program's time.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 9;
constexpr double kTargetRatio = 1.5;

struct Start {
    double ms = -1;
    double rssMb = -1;
};

double SteadyMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Start Launch(const QString& program)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", FIRST_FRAME_PROBE);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QCoreApplication::applicationDirPath());
    process.setStandardOutputFile(QProcess::nullDevice());
    const double begin = SteadyMs();
    process.start(program, QStringList());
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    const QRegularExpressionMatch match = QRegularExpression("first_frame steady_ms=([0-9.]+) rss_kb=([0-9]+)")
                                              .match(QString::fromUtf8(process.readAllStandardError()));
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toDouble() - begin, match.captured(2).toDouble() / 1024};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Fastest(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The player keeps its files beside itself: a copy of its own in the benchmark's directory.
    const QString player = QCoreApplication::applicationDirPath() + "/lirano_player";
    QFile::remove(player);
    if (!QFile::copy(PLAYER_EXECUTABLE, player)) {
        fprintf(stderr, "cannot copy the player\n");
        return 1;
    }
    Launch(player);
    Launch(BARE_PROGRAM);
    std::vector<double> playerMs, playerMb, bareMs, bareMb;
    for (int round = 0; round < kRounds; ++round) {
        const Start ours = Launch(player);
        const Start bare = Launch(BARE_PROGRAM);
        if (ours.ms < 0 || bare.ms < 0) {
            fprintf(stderr, "a start did not report its first frame\n");
            return 1;
        }
        playerMs.push_back(ours.ms);
        playerMb.push_back(ours.rssMb);
        bareMs.push_back(bare.ms);
        bareMb.push_back(bare.rssMb);
    }
    const double timeRatio = Fastest(playerMs) / Fastest(bareMs);
    printf("start to the first painted frame, fastest of %d: player %.0f ms, bare QQuickWidget %.0f ms, ratio %.2f "
           "(target %.1f)\n",
           kRounds, Fastest(playerMs), Fastest(bareMs), timeRatio, kTargetRatio);
    printf("start to the first painted frame, median: player %.0f ms, bare QQuickWidget %.0f ms, ratio %.2f\n",
           Median(playerMs), Median(bareMs), Median(playerMs) / Median(bareMs));
    printf("resident memory then, median: player %.1f MB, bare QQuickWidget %.1f MB, ratio %.2f\n", Median(playerMb),
           Median(bareMb), Median(playerMb) / Median(bareMb));
    return timeRatio <= kTargetRatio ? 0 : 1;
}
