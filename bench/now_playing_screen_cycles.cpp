// An unattended player may go through many retry screens and the user through many advertising
// lists in one run: on the now-playing page of the program, with a saved sign-in against the
// stand-in, 100 retry screens (both kinds in turn) are pushed and left with "Отмена", and 100
// advertising lists are opened with the page's button and closed with the cross, after 10 of
// warm-up each. The reference of the same run is the resident memory after the warm-up; the growth
// over each 100 must stay under 4 MB.

#include "core/database/DbManager.h"
#include "core/settings/Settings.h"
#include "support/PlayReports.h"
#include "support/ResidentMemory.h"
#include "support/Screens.h"
#include "support/ServedConfiguration.h"
#include "support/StandInService.h"
#include "support/ToneFiles.h"
#include "ui/desktop/AdsListWidgetDesktop.h"
#include "ui/desktop/LastPeriodFinishedWidgetDesktop.h"
#include "ui/desktop/LoadingConfigurationErrorWidgetDesktop.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/NowPlayingWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QPointer>
#include <QQuickItem>
#include <QStackedWidget>
#include <QTest>

#include <cstdio>
#include <functional>

using Core::DataTypes::Playback::Ads;
using Core::DataTypes::Playback::Music;
using UI::Desktop::MainWindowDesktop;
using namespace TestSupport;

namespace {

constexpr int kWarmUp = 10;
constexpr int kCycles = 100;
constexpr double kTargetMb = 4;

QWidget* Top(MainWindowDesktop& window)
{
    return qobject_cast<QStackedWidget*>(window.centralWidget())->currentWidget();
}

template <typename Screen>
Screen* FindScreen()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* screen = qobject_cast<Screen*>(widget))
            return screen;
    }
    return nullptr;
}

// Clicks the item of `screen` and waits until the screen has left the stack and is released.
bool ClickAway(MainWindowDesktop& window, QWidget* screen, const QString& button)
{
    QQuickItem* item = FindItem(screen, button);
    if (!item || !item->isVisible())
        return false;
    const QPointer<QWidget> shown(screen);
    Click(item);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !shown && Top(window) != screen;
}

bool RetryScreenCycle(MainWindowDesktop& window, int cycle)
{
    QWidget* retry = cycle % 2 ? static_cast<QWidget*>(new UI::Desktop::LastPeriodFinishedWidgetDesktop())
                               : new UI::Desktop::LoadingConfigurationErrorWidgetDesktop();
    MainWindowDesktop::PushWidget(retry);
    return WaitForRendering(retry) && ClickAway(window, retry, "cancelButton");
}

bool AdsListCycle(MainWindowDesktop& window, UI::Desktop::NowPlayingWidgetDesktop* page)
{
    QQuickItem* button = FindItem(page, "adsListButton");
    if (!button)
        return false;
    Click(button);
    auto* list = qobject_cast<UI::Desktop::AdsListWidgetDesktop*>(Top(window));
    return list && WaitForRendering(list) && FindItem(list, "listView")->isVisible()
        && ClickAway(window, list, "crossButton");
}

// The growth of the resident memory over kCycles cycles after kWarmUp, or a negative value when
// a cycle failed.
double Growth(const char* what, const std::function<bool(int)>& cycle)
{
    for (int i = 0; i < kWarmUp; ++i) {
        if (!cycle(i))
            return -1;
    }
    const double before = ResidentMb();
    for (int i = 0; i < kCycles; ++i) {
        if (!cycle(i))
            return -1;
    }
    const double growth = ResidentMb() - before;
    std::printf("%s: resident memory after %d warm-up cycles %.1f MB; growth over %d more %.2f MB, ratio %.3f "
                "(target under %.0f MB)\n",
                what, kWarmUp, before, kCycles, growth, growth / before, kTargetMb);
    return growth;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    app.setApplicationVersion("3.13");

    // One music track and two advertisements, an audio and a video file, so that the list shows both icons.
    StandInService service;
    const QString sources = QCoreApplication::applicationDirPath() + "/sources";
    QDir().mkpath(sources);
    ServedConfiguration configuration(1, service.MediaUrl());
    const QString tone = ToneFiles::Tone(sources, "m1.wav", 5);
    const QString audio = ToneFiles::Tone(sources, "a21.mp3", 2);
    const QString clip = ToneFiles::VideoClip(sources, "a22.mp4", 2);
    if (tone.isEmpty() || audio.isEmpty() || clip.isEmpty()) {
        std::printf("cannot make the media\n");
        return 1;
    }
    configuration.AddTrack(Music, 1, tone);
    configuration.AddTrack(Ads, 21, audio);
    configuration.AddTrack(Ads, 22, clip);
    configuration.AddPlaylist(1, Music, {1});
    const QString today = QDate::currentDate().toString("dd.MM.yyyy");
    configuration.AddPeriod(today, "day", "00:00", "00:00", 1);
    configuration.AddAdBlock("Реклама", "23:59", false, {21, 22}, today);
    service.SetState(configuration.State());

    Core::DataTypes::Auth::Server server;
    server.id = 1;
    server.name = "stand-in";
    server.url = service.BaseUrl().toStdString();
    auto* database = Core::DataBase::DbManager::GetInstance();
    if (!service.IsRunning() || !database->InitEmptyDataBase()
        || !database->SaveAuthData(StandInObject(), server, "login", "password", kStandInToken)) {
        std::printf("cannot sign in\n");
        return 1;
    }
    Core::Settings::SetAutoPlayOnAppStart(false);

    UI::UiKit::GetInstance();
    MainWindowDesktop window;
    window.setMinimumSize(1024, 708);
    window.show();
    UI::Desktop::NowPlayingWidgetDesktop* page = nullptr;
    const bool loaded = QTest::qWaitFor(
        [&] {
            page = FindScreen<UI::Desktop::NowPlayingWidgetDesktop>();
            QQuickItem* button = page ? FindItem(page, "adsListButton") : nullptr;
            return button && button->isEnabled();
        },
        20000);
    if (!loaded || !WaitForRendering(page)) {
        std::printf("the now-playing page did not load the configuration\n");
        return 1;
    }

    const double retryGrowth = Growth("retry screens", [&](int cycle) { return RetryScreenCycle(window, cycle); });
    const double listGrowth = Growth("advertising lists", [&](int) { return AdsListCycle(window, page); });
    if (retryGrowth < 0 || listGrowth < 0) {
        std::printf("a screen did not show or did not leave\n");
        return 1;
    }
    return retryGrowth < kTargetMb && listGrowth < kTargetMb ? 0 : 1;
}
