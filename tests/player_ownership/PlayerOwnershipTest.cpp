#include "core/data_types/Track.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/AppLog.h"
#include "support/PlayReports.h"
#include "support/PlayReportsFixture.h"
#include "support/SelfProbe.h"

#include <QJsonArray>
#include <QtTest>

#include <memory>
#include <vector>

using Core::Settings;
using Core::UserEnvironment;
using Core::DataTypes::Playback::ContentType;
using Core::DataTypes::Playback::Track;
using namespace TestSupport;

namespace {

// The probes read their command line from it.
const char kArgumentsVariable[] = "TEST_ARGUMENTS";

std::shared_ptr<UserEnvironment> SignedIn(const StandInService& service)
{
    return std::make_shared<UserEnvironment>(StandInServer(service), StandInObject(), "login", "password",
                                             kStandInToken);
}

Track MakeTrack(int id, ContentType type)
{
    Track track;
    track.id = id;
    track.content_type = type;
    track.shop_id = 900;
    track.path = std::to_string(id) + ".mp3";
    return track;
}

// The reports the stand-in received, one per statistics request, as "<track id> <time>".
QStringList ReportsReceived(const StandInService& service)
{
    QStringList reports;
    for (const QJsonArray& batch : StatisticsBatches(service)) {
        for (const auto& report : batch)
            reports << QString::number(report["track_id"].toInt()) + " " + report["time"].toString();
    }
    return reports;
}

QString Now()
{
    return QTime::currentTime().toString("HH:mm:ss");
}

} // namespace

class PlayerOwnershipTest : public PlayReportsFixture {
    Q_OBJECT

private slots:
    void probes_data()
    {
        QTest::addColumn<QString>("probe");
        QTest::addColumn<int>("speedUp");
        QTest::newRow("musicReportsAreHeld") << "musicReportsAreHeld" << 100;
    }

    void probes()
    {
        QFETCH(QString, probe);
        QFETCH(int, speedUp);
        const ProbeRun run = RunSpedUpProbe(probe, speedUp);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }

    void mainWindowMinimized_data()
    {
        QTest::addColumn<bool>("autoRun");
        QTest::addColumn<bool>("minimize");
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<bool>("minimized");
        QTest::newRow("started at login") << true << true << "-autorun" << true;
        QTest::newRow("among other arguments") << true << true << "-x -autorun -y" << true;
        QTest::newRow("not minimized on start at login") << true << false << "-autorun" << false;
        QTest::newRow("start at login disabled") << false << true << "-autorun" << false;
        QTest::newRow("started by hand") << true << true << "" << false;
        QTest::newRow("capitals") << true << true << "-AUTORUN" << false;
    }

    void mainWindowMinimized()
    {
        QFETCH(bool, autoRun);
        QFETCH(bool, minimize);
        QFETCH(QString, arguments);
        QFETCH(bool, minimized);
        Settings::SetAutoRunEnabled(autoRun);
        Settings::SetMinimizeOnAutoRun(minimize);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kArgumentsVariable, arguments);
        const ProbeRun run = RunProbeIn("minimized", environment);
        QCOMPARE(run.exitCode, minimized ? 1 : 0);
    }
};

class OwnershipProbes : public PlayReportsFixture {
    Q_OBJECT

private slots:
    // Music A, then music B 59 s later, which plays on: only B is reported, 60 s after its start
    // and with its start time. An advertisement on the way is reported at once; B's resuming
    // after a pause changes nothing.
    void musicReportsAreHeld()
    {
        const auto environment = SignedIn(*service);
        environment->HandleTrackStarted(MakeTrack(1, Core::DataTypes::Playback::Music), 50, false);
        QTest::qWait(59000);
        const QString startOfB = Now();
        QElapsedTimer sinceB;
        sinceB.start();
        environment->HandleTrackStarted(MakeTrack(2, Core::DataTypes::Playback::Music), 50, false);
        QTest::qWait(20000);
        environment->HandleTrackStarted(MakeTrack(3, Core::DataTypes::Playback::Ads), 99, false);
        QTRY_COMPARE(ReportsReceived(*service).size(), 1);
        QVERIFY(ReportsReceived(*service).first().startsWith("3 "));
        environment->HandleTrackStarted(MakeTrack(2, Core::DataTypes::Playback::Music), 50, true);
        QTest::qWait(58000 - int(sinceB.elapsed()));
        QCOMPARE(ReportsReceived(*service).size(), 1);

        QTRY_COMPARE_WITH_TIMEOUT(ReportsReceived(*service).size(), 2, 4000);
        QCOMPARE(ReportsReceived(*service).last(), "2 " + startOfB);
        QTest::qWait(70000);
        QCOMPARE(ReportsReceived(*service).size(), 2);
    }
};

// Exits with 1 when the main window should start minimized under the command line of
// kArgumentsVariable.
int MinimizedProbe(char* program)
{
    std::vector<QByteArray> arguments = {program};
    for (const QByteArray& argument : qgetenv(kArgumentsVariable).split(' ')) {
        if (!argument.isEmpty())
            arguments.push_back(argument);
    }
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    int argc = static_cast<int>(argv.size());
    QCoreApplication app(argc, argv.data());
    const UserEnvironment environment(Core::DataTypes::Auth::Server(), Core::DataTypes::Auth::PlaybackObject(), "",
                                      "", "");
    return environment.MainWindowShouldBeMinimized() ? 1 : 0;
}

int main(int argc, char** argv)
{
    if (ProbeName() == "minimized")
        return MinimizedProbe(argv[0]);
    QCoreApplication app(argc, argv);
    app.setApplicationVersion("3.13");
    if (!ProbeName().isEmpty()) {
        OwnershipProbes probes;
        return ExecProbeTest(&probes);
    }
    PlayerOwnershipTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PlayerOwnershipTest.moc"
