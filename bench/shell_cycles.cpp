// An unattended player signed out and in again many times: each cycle signs in for the stand-in's
// object as the choose-object screen does (a new user environment and a new shell), opens the
// music page, a schedule page and the settings page, and signs out through the side bar and the
// confirmation, back to a new sign-in screen. After 3 cycles of warm-up, the reference of the same
// run is the resident memory then; the growth over 20 more must stay under 4 MB.
// Then, signed in once more, the schedule looked at again and again: each round opens a schedule
// page from the now-playing page and leaves it through "Плеер". After 3 rounds of warm-up, the
// growth over 25 more must stay under 4 MB as well.

#include "core/user_environment/UserEnvironment.h"
#include "support/Accounts.h"
#include "support/PlayReports.h"
#include "support/ResidentMemory.h"
#include "support/Screens.h"
#include "support/ShellFixture.h"
#include "support/StandInService.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/NowPlayingWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/ScheduleWidgetDesktop.h"
#include "ui/desktop/SignInWidgetDesktop.h"
#include "ui/desktop/SkippableDialogWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QQuickItem>
#include <QStackedWidget>
#include <QTest>

#include <cstdio>

using namespace TestSupport;
using namespace UI::Desktop;

namespace {

constexpr int kWarmUp = 3;
constexpr int kCycles = 20;
constexpr int kScheduleRounds = 25;
constexpr double kTargetMb = 4;

template <typename Screen>
bool WaitForTop(const MainWindowDesktop& window)
{
    return QTest::qWaitFor([&] { return qobject_cast<Screen*>(MainStack(window)->currentWidget()) != nullptr; })
        && WaitForRendering(MainStack(window)->currentWidget());
}

void ClickRow(PlayerWidgetDesktop* shell, const QString& label)
{
    WaitForRendering(shell);
    if (QQuickItem* row = SideBarRow(shell, label))
        Click(row);
}

PlayerWidgetDesktop* SignIn(const StandInService& service, const MainWindowDesktop& window)
{
    bool signedIn = false;
    Core::UserEnvironment::CreateAndStoreEnvironment(
        StandInServer(service), StandInObject(), kLogin, kPassword,
        [&](std::shared_ptr<Core::UserEnvironment>) {
            signedIn = true;
            MainWindowDesktop::PushWidget(new PlayerWidgetDesktop(true));
        },
        [](std::shared_ptr<Core::DataTypes::Error>) {});
    if (!QTest::qWaitFor([&] { return signedIn; }) || !WaitForTop<PlayerWidgetDesktop>(window))
        return nullptr;
    return qobject_cast<PlayerWidgetDesktop*>(MainStack(window)->currentWidget());
}

NowPlayingWidgetDesktop* NowPlaying(PlayerWidgetDesktop* shell)
{
    return qobject_cast<NowPlayingWidgetDesktop*>(PageStack(shell)->widget(0));
}

bool Cycle(const StandInService& service, const MainWindowDesktop& window)
{
    PlayerWidgetDesktop* shell = SignIn(service, window);
    if (!shell)
        return false;
    ClickRow(shell, "Музыка");
    ClickRow(shell, "Плеер");
    emit NowPlaying(shell)->OpenScheduleWidget({});
    ClickRow(shell, "Настройки");
    ClickRow(shell, "Выход из аккаунта");
    if (!WaitForTop<SkippableDialogWidgetDesktop>(window))
        return false;
    Click(FindItem(MainStack(window)->currentWidget(), "okButton"));
    if (!WaitForTop<SignInWidgetDesktop>(window))
        return false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

bool ScheduleRound(PlayerWidgetDesktop* shell)
{
    emit NowPlaying(shell)->OpenScheduleWidget(std::vector<Core::DataTypes::Playback::UserFacingSchedule>(3));
    QWidget* page = PageStack(shell)->currentWidget();
    if (!qobject_cast<ScheduleWidgetDesktop*>(page) || !WaitForRendering(page))
        return false;
    ClickRow(shell, "Плеер");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return PageStack(shell)->currentIndex() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_FONT_DPI", "84");
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion("3.13");
    UI::UiKit::GetInstance();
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
    double before = 0;
    for (int cycle = 0; cycle < kWarmUp + kCycles; ++cycle) {
        if (cycle == kWarmUp)
            before = ResidentMb();
        if (!Cycle(service, window)) {
            fprintf(stderr, "cycle %d did not end at the sign-in screen\n", cycle);
            return 1;
        }
    }
    const double growth = ResidentMb() - before;
    const size_t signOuts = service.RequestsTo("/sign_out").size();
    printf("resident memory after %d warm-up sign-out/sign-in cycles %.1f MB; growth over %d more %.2f MB, ratio %.3f "
           "(target under %.0f MB); %zu sign-outs reached the service\n",
           kWarmUp, before, kCycles, growth, growth / before, kTargetMb, signOuts);

    PlayerWidgetDesktop* shell = SignIn(service, window);
    if (!shell) {
        fprintf(stderr, "the shell did not open for the schedule rounds\n");
        return 1;
    }
    double beforeRounds = 0;
    for (int round = 0; round < kWarmUp + kScheduleRounds; ++round) {
        if (round == kWarmUp)
            beforeRounds = ResidentMb();
        if (!ScheduleRound(shell)) {
            fprintf(stderr, "schedule round %d did not end at the now-playing page\n", round);
            return 1;
        }
    }
    const double roundsGrowth = ResidentMb() - beforeRounds;
    const int pages = PageStack(shell)->count();
    printf("resident memory after %d warm-up schedule rounds through \"Плеер\" %.1f MB; growth over %d more %.2f MB, "
           "ratio %.3f (target under %.0f MB); %d pages left in the shell\n",
           kWarmUp, beforeRounds, kScheduleRounds, roundsGrowth, roundsGrowth / beforeRounds, kTargetMb, pages);
    return growth < kTargetMb && signOuts == size_t(kWarmUp + kCycles) && roundsGrowth < kTargetMb && pages == 1 ? 0 : 1;
}
