#include "core/vendor/VlcWrapper.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

using Core::Vendor::VlcStatus;
using Core::Vendor::VlcWrapper;

namespace {

const char* const kRestartedMarker = "PLAYER_TEST_VLC_WITHOUT_PLUGINS";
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
    int copied = 0;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (!line.contains('/'))
            continue;
        const QString path = QString::fromUtf8(line.mid(line.indexOf('/')));
        const QRegularExpressionMatch match = soname.match(QFileInfo(path).fileName());
        const QString copy = folder + "/" + match.captured(1);
        if (match.hasMatch() && !QFile::exists(copy) && QFile::copy(path, copy))
            ++copied;
    }
    if (copied != 2) {
        fprintf(stderr, "libvlc and libvlccore not found among the loaded libraries\n");
        return 1;
    }
    setenv("LD_LIBRARY_PATH", folder.toLocal8Bit().constData(), 1);
    setenv(kRestartedMarker, "1", 1);
    unsetenv("VLC_PLUGIN_PATH");
    execv(executable.toLocal8Bit().constData(), argv);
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
};

void VlcWithoutPluginsTest::failureIsLoggedOnce()
{
    QVERIFY(VlcWrapper::GetVlcInstance() == nullptr);
    VlcWrapper first;
    VlcWrapper second;
    second.SetMedia(QUrl::fromLocalFile("/nonexistent.mp3"));
    QVERIFY(VlcWrapper::GetVlcInstance() == nullptr);

    QFile log(QCoreApplication::applicationDirPath() + "/log.txt");
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(log.readAll()).count(QString::fromUtf8(kFailureEntry)), 1);
}

void VlcWithoutPluginsTest::everyOperationIsHarmless()
{
    VlcWrapper wrapper;
    QWidget widget;
    widget.resize(200, 100);
    widget.show();
    QCOMPARE(wrapper.GetStatus(), Core::Vendor::Error);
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

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet(kRestartedMarker))
        return RestartWithLibrariesWithoutPlugins(argv);
    QApplication app(argc, argv);
    VlcWithoutPluginsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "VlcWithoutPluginsTest.moc"
