#include "core/database/DbManager.h"
#include "core/settings/Settings.h"
#include "support/DemoService.h"
#include "support/EngineMedia.h"
#include "support/PlayerProgram.h"
#include "support/PrivateSink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace TestSupport;

namespace {

const QString kFailureEntry = "Ошибка запуска libVLC: не найдены модули VLC. Воспроизведение невозможно";

QString AppDir()
{
    return QCoreApplication::applicationDirPath();
}

// libVLC looks for its own plug-ins beside its library. Copies of libvlc and libvlccore in a
// folder without plug-ins, found first through LD_LIBRARY_PATH, leave a program started with it
// only the plug-ins of VLC_PLUGIN_PATH. Returns the system's plug-in folder, empty on failure.
QString CopyLibVlcWithoutPlugins(const QString& folder)
{
    QDir().mkpath(folder);
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    // The mapped files carry full version numbers; the loader looks for the major ones.
    const QRegularExpression soname(QStringLiteral("^(libvlc(core)?\\.so\\.\\d+)"));
    QString plugins;
    int copied = 0;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (!line.contains('/'))
            continue;
        const QFileInfo library(QString::fromUtf8(line.mid(line.indexOf('/'))));
        const QRegularExpressionMatch match = soname.match(library.fileName());
        if (!match.hasMatch() || QFile::exists(folder + "/" + match.captured(1)))
            continue;
        if (!QFile::copy(library.filePath(), folder + "/" + match.captured(1)))
            return {};
        ++copied;
        if (match.captured(2) == "core")
            plugins = library.absolutePath() + "/vlc/plugins";
    }
    return copied == 2 && QFileInfo(plugins).isDir() ? plugins : QString();
}

} // namespace

// The built program from a saved sign-in against the demo service, playing at start, with
// libVLC's own plug-ins out of its reach: it plays only from the folder "plugins" beside it.
class PluginFolderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        service = std::make_unique<DemoService>(AppDir() + "/demo", DemoService::Schedule{});
        QVERIFY(service->IsRunning());
        QVERIFY(sink.IsLoaded());
        QVERIFY(Core::DataBase::DbManager::GetInstance()->InitEmptyDataBase());
        QVERIFY(service->SaveSignIn());
        QVERIFY(UseAudioOutput(sink.Name()));
        Core::Settings::SetAutoPlayOnAppStart(true);
        systemPlugins = CopyLibVlcWithoutPlugins(AppDir() + "/vlc-without-plugins");
        QVERIFY(!systemPlugins.isEmpty());
    }

    void playsFromThePluginFolder_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("plug-ins beside the program") << true;
        QTest::newRow("no plug-in folder") << false;
    }

    void playsFromThePluginFolder()
    {
        QFETCH(bool, folder);
        QFile::remove(AppDir() + "/plugins");
        if (folder)
            QVERIFY(QFile::link(systemPlugins, AppDir() + "/plugins"));
        QFile::remove(AppDir() + "/log.txt");
        PlayerProgram program(AppDir());
        QVERIFY(program.IsReady());
        QProcessEnvironment environment = service->ProgramEnvironment(QProcessEnvironment::systemEnvironment());
        environment.insert("LD_LIBRARY_PATH", AppDir() + "/vlc-without-plugins");
        environment.remove("VLC_PLUGIN_PATH");
        program.Start(environment);
        if (folder) {
            QVERIFY2(sink.WaitForSound(30000), qPrintable(program.Log()));
            QVERIFY2(!program.Log().contains(kFailureEntry), qPrintable(program.Log()));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(program.Log().contains(kFailureEntry), 30000);
        }
        QVERIFY2(program.IsRunning(), qPrintable(program.Output()));
    }

private:
    std::unique_ptr<DemoService> service;
    PrivateSink sink;
    QString systemPlugins;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PluginFolderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PluginFolderTest.moc"
