/*
 * Checks how the player behaves when libVLC cannot find its plug-ins. main copies the two loaded
 * libVLC libraries into a bare folder and executes the program again against them; the second
 * process, known by an environment variable, runs the tests. The early tests use the wrapper
 * alone, the last one a whole player and a service that must get no request. That last test gives
 * libVLC its plug-in path for the rest of the process, so the order of the tests matters.
 */
#include "core/content_playing/ContentFilesHelper.h"
#include "core/content_playing/Player.h"
#include "core/utilities/FileUtilities.h"
#include "core/utilities/LocalTimeHelper.h"
#include "core/vendor/VlcWrapper.h"
#include "support/AppLog.h"
#include "support/ConfigurationParts.h"
#include "support/EngineMedia.h"
#include "support/PlayerEvents.h"
#include "support/SinkStreams.h"
#include "support/StandInService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

using Core::ContentPlaying::ContentFilesHelper;
using Core::ContentPlaying::Player;
using Core::DataTypes::Playback::ContentType;
using Core::DataTypes::Playback::Music;
using Core::DataTypes::Playback::PlaybackConfiguration;
using Core::DataTypes::Playback::Track;
using Core::DataTypes::Playback::Video;
using Core::Vendor::VlcStatus;
using Core::Vendor::VlcWrapper;
using namespace TestSupport;

namespace {

// Set just before the restart and inherited through exec; main takes it as the sign that the
// copies are in use, so the program restarts once and not for ever.
const char* const kRestartedMarker = "PLAYER_TEST_VLC_WITHOUT_PLUGINS";
// Where the plug-ins of the libVLC that was copied are.
const char* const kPluginsVariable = "PLAYER_TEST_VLC_PLUGINS";
const char* const kFailureEntry =
    "Ошибка запуска libVLC: не найдены модули VLC. Воспроизведение невозможно";

// libVLC looks for its plugins beside its own library. Copies of libvlc and libvlccore in a
// folder without plugins, found first through LD_LIBRARY_PATH, make libvlc_new fail the way
// a broken installation does. The loader reads LD_LIBRARY_PATH only at start, hence the exec.
int RestartWithLibrariesWithoutPlugins(char** argv)
{
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString folder = QFileInfo(executable).absolutePath() + "/vlc-without-plugins";
    QDir().mkpath(folder);
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return 1;
    // The mapped files carry full version numbers; the loader looks for the major ones.
    const QRegularExpression soname(QStringLiteral("^(libvlc(core)?\\.so\\.\\d+)"));
    // A library is mapped in several pieces, so its path comes up on several lines; the exists
    // check below makes it copied and counted once.
    int copied = 0;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (!line.contains('/'))
            continue;
        const QString path = QString::fromUtf8(line.mid(line.indexOf('/')));
        const QRegularExpressionMatch match = soname.match(QFileInfo(path).fileName());
        // captured(1) ends after the major number: libvlccore.so.1.2.3 is copied as
        // libvlccore.so.1. Without a match it is empty, hence the hasMatch test before the path is
        // used.
        const QString copy = folder + "/" + match.captured(1);
        if (match.hasMatch() && !QFile::exists(copy) && QFile::copy(path, copy))
            ++copied;
        // Group 2 is filled for libvlccore alone. The plug-in folder is derived from where that
        // library lies, and the variable carries it over the exec to the last test.
        if (match.hasMatch() && !match.captured(2).isEmpty())
            setenv(kPluginsVariable, (QFileInfo(path).absolutePath() + "/vlc/plugins").toLocal8Bit().constData(), 1);
    }
    // Both are needed: for one missing from the folder the loader would go on to the system's
    // library.
    if (copied != 2) {
        fprintf(stderr, "libvlc and libvlccore not found among the loaded libraries\n");
        return 1;
    }
    // execv hands over the environment as it is at that moment, so the changes to it come first.
    setenv("LD_LIBRARY_PATH", folder.toLocal8Bit().constData(), 1);
    setenv(kRestartedMarker, "1", 1);
    // A plug-in path inherited from the caller would let libVLC start after all.
    unsetenv("VLC_PLUGIN_PATH");
    execv(executable.toLocal8Bit().constData(), argv);
    // Reached when execv failed; on success it does not return.
    return 1;
}

} // namespace

class VlcWithoutPluginsTest : public QObject {
    Q_OBJECT

private slots:
    void failureIsLoggedOnce();
    void everyOperationIsHarmless();
    void playReportsError();
    void equalizerFactsStayAvailable();
    // Last: libVLC works from then on.
    void goodFilesStayAndPlayOnceLibVlcWorks();
};

// Asks for the instance before and after making two wrappers, and counts the failure over all of
// these tries together.
void VlcWithoutPluginsTest::failureIsLoggedOnce()
{
    QVERIFY(VlcWrapper::GetVlcInstance() == nullptr);
    VlcWrapper first;
    VlcWrapper second;
    second.SetMedia(QUrl::fromLocalFile("/nonexistent.mp3"));
    QVERIFY(VlcWrapper::GetVlcInstance() == nullptr);

    QCOMPARE(LogText().count(QString::fromUtf8(kFailureEntry)), 1);
}

// With no player behind the wrapper the setters must do nothing, the getters return zero or an
// empty list, and the status stay Error from beginning to end.
void VlcWithoutPluginsTest::everyOperationIsHarmless()
{
    VlcWrapper wrapper;
    QWidget widget;
    widget.resize(200, 100);
    widget.show();
    QCOMPARE(wrapper.GetStatus(), Core::Vendor::Error);
    // The program's own file: it exists, so a missing file cannot be what stops the wrapper.
    wrapper.SetMedia(QUrl::fromLocalFile(QCoreApplication::applicationFilePath()));
    wrapper.SetVideoOutput(&widget);
    wrapper.SetScaleForVideo();
    wrapper.SetVideoOutput(nullptr);
    wrapper.SetVolume(50);
    wrapper.SetMute(true);
    wrapper.SetPosition(0.5f);
    wrapper.SetAmplifier(3.0);
    wrapper.SetEqualizerBands(std::vector<double>(10, 1.0));
    wrapper.RemoveEqualizer();
    wrapper.SetAudioOutput("sinkA");
    wrapper.Pause();
    wrapper.Stop();
    QCOMPARE(wrapper.Duration(), int64_t(0));
    QCOMPARE(wrapper.Position(), 0.0f);
    QCOMPARE(wrapper.PositionMs(), int64_t(0));
    QCOMPARE(wrapper.Volume(), 0);
    QVERIFY(wrapper.GetAudioDevices().empty());
    QCOMPARE(wrapper.GetStatus(), Core::Vendor::Error);
}

// Play has to report Error once while positions keep coming, so the status must not be repeated
// with each position.
void VlcWithoutPluginsTest::playReportsError()
{
    VlcWrapper wrapper;
    QSignalSpy statuses(&wrapper, &VlcWrapper::mediaStatusChanged);
    QSignalSpy positions(&wrapper, &VlcWrapper::positionChanged);
    wrapper.SetMedia(QUrl::fromLocalFile("/nonexistent.mp3"));
    wrapper.Play();
    QTest::qWait(700);
    QCOMPARE(statuses.count(), 1);
    QCOMPARE(statuses.first().first().value<VlcStatus>(), Core::Vendor::Error);
    QVERIFY(positions.count() >= 2);
    wrapper.Stop();
}

void VlcWithoutPluginsTest::equalizerFactsStayAvailable()
{
    QCOMPARE(VlcWrapper::GetEqualizerBandCount(), 10u);
    QCOMPARE(VlcWrapper::GetPresets().size(), size_t(18));
}

// A whole day of music and video over good files while libVLC cannot start: no file is touched
// and nothing is fetched, the failure is logged once and no try after it leaves a trace; once
// libVLC works (here its plug-ins are found), the player plays by itself from the files on disk,
// on the output chosen before, and so does a new start.
void VlcWithoutPluginsTest::goodFilesStayAndPlayOnceLibVlcWorks()
{
    // Set before the player is made. At one try every two seconds, fifteen tries take about half a
    // minute, well inside the 90 s allowed below.
    qputenv("PLAYER_PLAY_RETRY_MS", "2000");
    QSettings(QCoreApplication::applicationDirPath() + "/settings.ini", QSettings::IniFormat)
        .setValue("audio_output", "sinkB");
    StandInService service;
    QVERIFY(service.IsRunning());
    // Offline as far as the media go: a file fetched again would be lost.
    service.SetFaults({{"", QJsonObject{{"status", 503}}}});
    PlaybackConfiguration configuration = MakeConfiguration();
    configuration.domains = {service.MediaUrl().toStdString()};
    const std::vector<std::pair<ContentType, std::string>> files
        = {{Music, "m1.wav"}, {Music, "m2.wav"}, {Music, "m3.wav"}, {Video, "v4.mp4"}};
    for (const auto& [kind, name] : files) {
        QVERIFY(WriteMediaFile(kind, QString::fromStdString(name), 3, 300 + 100 * int(configuration.content[kind].size())));
        // Ids count over both kinds: the music gets 1, 2 and 3, the video 4, and the playlists
        // below name exactly these.
        Track track = MakeTrack(int64_t(configuration.content[Music].size() + configuration.content[Video].size() + 1),
                                kind, name);
        const std::string file = ContentFilesHelper::FilenameForTrack(track);
        // Hash and size are read from the file just written, so the configuration agrees with the
        // disk from the start; the hash is also what allFilesAsTheyWere compares with later.
        track.md5 = Core::Utilities::FileUtilities::FileContentsMd5(file);
        track.file_size_bytes = QFileInfo(QString::fromStdString(file)).size();
        configuration.content[kind].push_back(track);
    }
    configuration.playlists = {MakePlaylist(1, Music, {1, 2, 3}), MakePlaylist(2, Video, {4})};
    configuration.schedule = {MakeDay(Core::Utilities::LocalTimeHelper::CurrentDateToString(),
                                      {MakePeriod("day", "00:00", "00:00", 1, 2)})};
    const auto allFilesAsTheyWere = [&configuration] {
        for (ContentType kind : {Music, Video}) {
            for (const Track& track : configuration.content[kind]) {
                if (Core::Utilities::FileUtilities::FileContentsMd5(ContentFilesHelper::FilenameForTrack(track)) != track.md5)
                    return false;
            }
        }
        return true;
    };

    Player player(configuration);
    PlayerEvents events;
    player.AddObserver(&events);
    player.Start();
    // Fifteen tries of the music, one every two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(events.TextsStartingWith("track music").size() >= 15 || !allFilesAsTheyWere(), 90000);
    // The wait above also ends as soon as a file changes; this check tells that from the fifteen
    // tries being reached.
    QVERIFY(allFilesAsTheyWere());
    QVERIFY(service.Requests().empty());
    const QStringList log = LogEntries();
    QCOMPARE(log.count(QString::fromUtf8(kFailureEntry)), 1);
    for (const QString& perTry : {QString::fromUtf8("Ошибка воспроизведения файла"),
                                  QString::fromUtf8("Начато воспроизведение трека")})
        QVERIFY2(log.filter(perTry).isEmpty(), qPrintable(log.filter(perTry).join('\n')));

    // libVLC looks at this variable when an instance is created, so a later try of the running
    // player can succeed without a new process.
    qputenv("VLC_PLUGIN_PATH", qgetenv(kPluginsVariable));
    QTRY_VERIFY_WITH_TIMEOUT(player.CurrentState().playbackStates.at(Music).progress > 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(player.CurrentState().playbackStates.at(Video).progress > 0, 10000);
    // One stream for the music and one for the video, both on the output stored in settings.ini.
    QTRY_COMPARE_WITH_TIMEOUT(SinkStreams("sinkB").size(), 2, 5000);
    QVERIFY(SinkStreams("sinkA").isEmpty());
    QCOMPARE(LogEntries().count(QString::fromUtf8("libVLC запущен, воспроизведение возможно")), 1);
    player.Stop(true);

    Player again(configuration);
    again.Start();
    QTRY_VERIFY_WITH_TIMEOUT(again.CurrentState().playbackStates.at(Music).progress > 0, 10000);
    again.Stop(true);
    // Covers the whole test: neither the failed tries, nor the recovery, nor the second player
    // asked the service for anything.
    QVERIFY(service.Requests().empty());
    QVERIFY(allFilesAsTheyWere());
}

int main(int argc, char** argv)
{
    // Decided before QApplication exists, so the process that only makes the copies opens no
    // display.
    if (!qEnvironmentVariableIsSet(kRestartedMarker))
        return RestartWithLibrariesWithoutPlugins(argv);
    QApplication app(argc, argv);
    VlcWithoutPluginsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "VlcWithoutPluginsTest.moc"
