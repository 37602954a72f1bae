// The theme switch of the side bar with the shell on top of a registration's screens (the sign-in
// screen, phone and city, confirmation code, business type, music styles, sign-up success): the
// time from UiKit::SetDarkTheme to the next frame painted in the window, every document on the
// stack taking the new colours on the way. The reference of the same run is an ordinary repaint
// of the same window: its visible documents asked to render again. Medians of several switches,
// alternating dark and light. Target: the switch within 200 ms.

#include "core/user_environment/UserEnvironment.h"
#include "support/Accounts.h"
#include "support/PlayReports.h"
#include "support/Screens.h"
#include "support/ShellFixture.h"
#include "support/StandInService.h"
#include "ui/desktop/ChooseBusinessTypeWidgetDesktop.h"
#include "ui/desktop/ChooseMusicStyleWidgetDesktop.h"
#include "ui/desktop/ConfirmPhoneNumberWidgetDesktop.h"
#include "ui/desktop/EnterRegistrationDataWidgetDesktop.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/SignUpSuccessWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickWidget>
#include <QStackedWidget>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace TestSupport;
using namespace UI::Desktop;

namespace {

constexpr int kRounds = 11;
constexpr double kTargetMs = 200;

// From `change` until every visible document of the window has rendered once more and the
// window has painted it; -1 when a document does not render within 5 s.
double MsToNextFrame(QWidget* window, const std::function<void()>& change)
{
    std::vector<QQuickWidget*> views;
    for (QQuickWidget* view : window->findChildren<QQuickWidget*>()) {
        if (view->isVisible() && view->rootObject())
            views.push_back(view);
    }
    int waiting = int(views.size());
    std::vector<QMetaObject::Connection> connections;
    for (QQuickWidget* view : views) {
        connections.push_back(QObject::connect(view->quickWindow(), &QQuickWindow::afterRendering, view,
                                               [&waiting, done = false]() mutable {
                                                   if (!done) {
                                                       done = true;
                                                       --waiting;
                                                   }
                                               }));
    }
    QElapsedTimer timer;
    timer.start();
    change();
    const bool rendered = QTest::qWaitFor([&] { return waiting == 0; }, 5000);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    for (const auto& connection : connections)
        QObject::disconnect(connection);
    return rendered ? elapsed : -1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_FONT_DPI", "84");
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion("3.13");
    UI::UiKit* theme = UI::UiKit::GetInstance();
    StandInService service;
    if (!service.IsRunning()) {
        fprintf(stderr, "the stand-in service did not start\n");
        return 1;
    }
    service.SetState(AccountsState());
    MainWindowDesktop window;
    window.setMinimumSize(1024, 708);
    window.resize(1280, 800);
    window.show();

    const Core::DataTypes::Auth::Server server = StandInServer(service);
    const std::string city = "Москва";
    Core::DataTypes::Auth::BusinessType businessType;
    businessType.id = 4;
    businessType.name = "Кафе и рестораны";
    MainWindowDesktop::PushWidget(new EnterRegistrationDataWidgetDesktop(
        {std::make_shared<Core::DataTypes::Auth::Server>(server)}, server));
    MainWindowDesktop::PushWidget(new ConfirmPhoneNumberWidgetDesktop(server, city, "79001234567", kConfirmationCode));
    bool registered = false;
    Core::UserEnvironment::CreateAndStoreEnvironment(
        server, "79001234567", city, [&](std::shared_ptr<Core::UserEnvironment>) { registered = true; },
        [](std::shared_ptr<Core::DataTypes::Error>) {});
    if (!QTest::qWaitFor([&] { return registered; })) {
        fprintf(stderr, "the registration failed\n");
        return 1;
    }
    MainWindowDesktop::PushWidget(new ChooseBusinessTypeWidgetDesktop(server, city));
    MainWindowDesktop::PushWidget(new ChooseMusicStyleWidgetDesktop(server, businessType, city));
    MainWindowDesktop::PushWidget(new SignUpSuccessWidgetDesktop(city));
    MainWindowDesktop::PushWidget(new PlayerWidgetDesktop(true));
    QTest::qWait(500);
    if (!WaitForRendering(&window)) {
        fprintf(stderr, "the shell did not render\n");
        return 1;
    }

    const auto repaint = [&window] {
        for (QQuickWidget* view : window.findChildren<QQuickWidget*>())
            view->quickWindow()->update();
    };
    std::vector<double> switches;
    std::vector<double> repaints;
    double settingMs = 0;
    for (int round = 0; round <= kRounds; ++round) {
        const bool dark = !theme->IsDarkTheme();
        QElapsedTimer setting;
        const double switchMs = MsToNextFrame(&window, [&] {
            setting.start();
            theme->SetDarkTheme(dark);
            settingMs = setting.nsecsElapsed() / 1e6;
        });
        const double repaintMs = MsToNextFrame(&window, repaint);
        if (switchMs < 0 || repaintMs < 0) {
            fprintf(stderr, "the window did not paint\n");
            return 1;
        }
        // The first round warms the caches of both themes.
        if (round > 0) {
            switches.push_back(switchMs);
            repaints.push_back(repaintMs);
        }
    }
    const double switchMs = Median(switches);
    const double repaintMs = Median(repaints);
    printf("theme switch with the shell over %d screens of signing in and registering: %.1f ms to the next painted "
           "frame (%.1f ms in SetDarkTheme, last round), an ordinary repaint %.1f ms, ratio %.1f (target: the switch "
           "within %.0f ms)\n",
           MainStack(window)->count() - 1, switchMs, settingMs, repaintMs, switchMs / repaintMs, kTargetMs);
    return switchMs <= kTargetMs ? 0 : 1;
}
