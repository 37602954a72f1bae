#include "core/settings/Settings.h"
#include "core/utilities/AutorunHelper.h"
#include "core/utilities/Logger.h"
#include "ui/desktop/CustomMessageHandler.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/QuickRenderer.h"
#include "ui/desktop/SingleInstanceGuard.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QTimer>
#include <QtConcurrent>
#include <malloc.h>
#ifdef PLAYER_EXTRA_CA_CERTIFICATE_FROM_ENVIRONMENT
#include <QSslCertificate>
#include <QSslConfiguration>
#endif

int main(int argc, char** argv)
{
    // glibc raises its mmap threshold after the first large block is freed; from then on the frame
    // buffers of every new libVLC player stay in the arenas of its threads when freed, and the
    // resident memory grows with every period. A fixed threshold gives such blocks back at once.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // Every new thread of a libVLC player may get an arena of its own, which its pictures swell
    // and the trim cannot give back whole: a few small blocks left in it keep a page each. Over
    // weeks of period changes that grew by about a megabyte at every video period; two arenas are
    // reused instead.
    mallopt(M_ARENA_MAX, 2);
    qInstallMessageHandler(UI::Desktop::CustomMessageHandler);
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "84");
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    // One player per folder: a second start hands over to the running one before it has opened
    // anything that plays or writes.
    UI::Desktop::SingleInstanceGuard guard(QCoreApplication::applicationDirPath());
    if (!guard.TakeFolder()) {
        if (guard.HandOver(QCoreApplication::arguments().mid(1)))
            return 0;
        // A start at login has no console that anybody reads.
        const char* noAnswer = "Плеер уже работает в этой папке, но не ответил на повторный запуск";
        Core::Utilities::Logger::Log(noAnswer);
        qWarning("%s", noAnswer);
        return 1;
    }
    UI::Desktop::ChooseQuickRenderer();
    QCoreApplication::setApplicationVersion("3.13");
    // libVLC starts later, with the first media player or device list, and then takes the
    // plug-ins of this folder beside those of its own.
    qputenv("VLC_PLUGIN_PATH", QCoreApplication::applicationDirPath().toUtf8() + "/plugins");
#ifdef PLAYER_EXTRA_CA_CERTIFICATE_FROM_ENVIRONMENT
    // Test builds only: Qt's TLS reads no certificate file from the environment, and the tests
    // and the demo serve the server list over TLS with a certificate of their own.
    if (const QString file = qEnvironmentVariable("PLAYER_EXTRA_CA_CERTIFICATE"); !file.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(QSslCertificate::fromPath(file));
        QSslConfiguration::setDefaultConfiguration(tls);
    }
#endif
    // Memory that the players' threads free stays in their arenas all the same, and grows the
    // resident size from period to period; it goes back to the system every half minute, off this
    // thread.
    QTimer trim;
    QObject::connect(&trim, &QTimer::timeout, [] { QtConcurrent::run([] { malloc_trim(0); }); });
    trim.start(30 * 1000);
    // Start at login follows the settings file, also a key set there by hand, and its entry names
    // this executable wherever the folder has moved: one small file, before the window, whose
    // start may wait for the database or the keyring.
    Core::Utilities::AutorunHelper::SetAutorunEnabled(Core::Settings::AutoRunEnabled(),
                                                      Core::Settings::AutoRunArgumentName());
    UI::UiKit::GetInstance();
    auto* window = new UI::Desktop::MainWindowDesktop();
    window->setMinimumSize(1024, 708);
    window->show();
    QObject::connect(&guard, &UI::Desktop::SingleInstanceGuard::StartedAgain, window,
                     &UI::Desktop::MainWindowDesktop::StartedAgain);
    return app.exec();
}
