#include "MusicPanelTest.h"

#include "core/content_playing/Player.h"
#include "core/settings/Settings.h"
#include "core/utilities/StringUtils.h"
#include "support/Browser.h"
#include "support/Screens.h"
#include "support/WindowManager.h"
#include "support/XDisplay.h"
#include "ui/desktop/AdsListWidgetDesktop.h"
#include "ui/desktop/LastPeriodFinishedWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/SideBarWidgetDesktop.h"
#include "ui/desktop/ScheduleWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QStackedWidget>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

using Core::DataTypes::Playback::Music;
using namespace TestSupport;

namespace {

QQuickItem* SliderOf(QQuickItem* controls)
{
    for (QQuickItem* child : controls->childItems()) {
        if (child->inherits("QQuickSlider"))
            return child;
    }
    return nullptr;
}

// The rating changes the stand-in received, as "<track id> <value>".
QStringList LikesSent(const StandInService& service)
{
    QStringList sent;
    for (const auto& request : service.RequestsTo("/likes_dislikes")) {
        const QUrlQuery form(QString::fromUtf8(request.body));
        sent << form.queryItemValue("track_id") + " " + form.queryItemValue("value");
    }
    return sent;
}

// The elapsed text of the music that plays now.
QString ElapsedPlaying(const Core::ContentPlaying::Player& player, int secondsBefore = 0)
{
    const auto music = player.CurrentState().playbackStates.at(Music);
    const int duration = static_cast<int>(music.durationSeconds);
    return QString::fromStdString(Core::Utilities::StringUtils::StringDurationFromSeconds(
        static_cast<int>(duration * music.progress) - secondsBefore));
}

int LikeStatusShown(QQuickItem* controls)
{
    return controls->property("currentLikeStatus").toInt();
}

// The window in both themes at the smallest size and at 1280×1024; the window keeps its size.
void WindowScreenshots(QWidget* window, const QString& name)
{
    const QSize size = window->size();
    const bool dark = UI::UiKit::GetInstance()->IsDarkTheme();
    for (const QSize& shown : {QSize(1024, 708), QSize(1280, 1024)}) {
        window->resize(shown);
        for (bool theme : {true, false}) {
            UseTheme(theme);
            // The side bar's colours and highlight move for 200 ms.
            QTest::qWait(300);
            QVERIFY(!SaveScreenshot(window, name + "_" + SizeText(shown)).isNull());
        }
    }
    UseTheme(dark);
    window->resize(size);
}

} // namespace

// Play shows the first track with its times, the list with its row selected and every file
// marked; stop shows the start state at once and silences the sink.
void MusicPanelTest::playAndStop()
{
    ShowPage(MusicConfiguration());
    QVERIFY(WaitForLoad());
    QCOMPARE(Title(), QString("Плеер ещё не запущен"));
    QCOMPARE(Subtitle(), QString("Нажмите PLAY, чтобы начать!"));
    QVERIFY(!Item("contentTabsView")->isEnabled());
    QCOMPARE(Notice(), QString("Здесь будут отображаться треки выбранного плейлиста"));
    Screenshots("not-started");

    Click("playButton");
    QTRY_COMPARE(Title(), QString("track 1"));
    QCOMPARE(Subtitle(), QString());
    QVERIFY(Playing());
    QVERIFY(Item("contentTabsView")->isEnabled());
    QCOMPARE(Item("playlistName")->property("text").toString(), QString("playlist 1"));
    QCOMPARE(Notice(), QString());
    QTRY_COMPARE(Duration(), QString("00:06"));
    QTRY_COMPARE(Elapsed(), QString("00:02"));
    QCOMPARE(SelectedRow(), 0);
    QTRY_COMPARE(DownloadedRows(), QList<bool>({true, true, true}));
    QCOMPARE(Sounding(), kMusicFrequencies[0]);
    Screenshots("playing");

    Click("playButton");
    QCOMPARE(Title(), QString("Плеер ещё не запущен"));
    QVERIFY(!Playing());
    QCOMPARE(Rows().size(), 0);
    QCOMPARE(Item("playlistName")->property("text").toString(), QString());
    QCOMPARE(Notice(), QString("Здесь будут отображаться треки выбранного плейлиста"));
    QVERIFY(!Player()->CurrentState().playingNow);
    QVERIFY(!Item("contentTabsView")->isEnabled());
    QVERIFY(sound->WaitForSilence());
}

// While music plays the page draws when its elapsed second changes, not at every report of the
// player's position.
void MusicPanelTest::drawsOnlyWhatChanges()
{
    ShowPage(MusicConfiguration());
    QVERIFY(PlayFirstTrack());
    QTRY_COMPARE(DownloadedRows(), QList<bool>({true, true, true}));
    // No hovered button and no tooltip draws meanwhile.
    QTest::mouseMove(QuickWidgetOf(page), QPoint(page->width() - 2, page->height() - 2));
    int frames = 0;
    QStringList elapsedDrawn;
    const auto counting = connect(QuickWidgetOf(page)->quickWindow(), &QQuickWindow::afterRendering, this, [&] {
        ++frames;
        elapsedDrawn << Elapsed();
    });
    QTest::qWait(3000);
    disconnect(counting);
    QVERIFY2(frames <= 5, qPrintable(QString("%1 frames in 3 s").arg(frames)));
    elapsedDrawn.removeDuplicates();
    QVERIFY2(elapsedDrawn.size() >= 2, qPrintable(elapsedDrawn.join(' ')));
}

void MusicPanelTest::unseenPageCatchesUp_data()
{
    QTest::addColumn<QString>("hiding");
    QTest::newRow("another page") << "page";
    QTest::newRow("minimized window") << "minimized";
    QTest::newRow("window unmapped from outside") << "unmapped";
    for (const QString& manager : WindowManager::Names())
        QTest::addRow("minimized and restored through %s", qPrintable(manager)) << manager;
}

// A page that nobody sees is not drawn on; shown again, its first frame shows what plays now, the
// rating of the track that started meanwhile too.
void MusicPanelTest::unseenPageCatchesUp()
{
    QFETCH(QString, hiding);
    std::unique_ptr<WindowManager> manager;
    if (WindowManager::Names().contains(hiding)) {
        manager = std::make_unique<WindowManager>(hiding);
        QVERIFY(manager->IsRunning());
    }
    ServedConfiguration configuration = MusicConfiguration();
    configuration.SetTrackField(Music, 2, "liked", false);
    ShowPage(configuration);
    QVERIFY(PlayFirstTrack());
    QTest::mouseMove(QuickWidgetOf(page), QPoint(page->width() - 2, page->height() - 2));
    if (manager) {
        QVERIFY(WindowManager::Minimize(window->winId()));
        QTRY_COMPARE(WindowManager::State(window->winId()), QString("Iconic"));
    } else if (hiding == "minimized") {
        window->showMinimized();
    } else if (hiding == "unmapped") {
        QVERIFY(XDisplay::Unmap(window->winId()));
    } else {
        ClickSideBar(shell, "Настройки");
    }
    // Hidden, the window may draw once more what it showed.
    QTest::qWait(300);
    const QString elapsed = Elapsed();
    int frames = 0;
    QString titleDrawn;
    QString elapsedDrawn;
    const auto counting = connect(QuickWidgetOf(page)->quickWindow(), &QQuickWindow::afterRendering, this, [&] {
        if (frames++ == 0) {
            titleDrawn = Title();
            elapsedDrawn = Elapsed();
        }
    });
    Player()->GoToNextTrack(Music);
    QTest::qWait(2200);
    QCOMPARE(frames, 0);
    QCOMPARE(Title(), QString("track 1"));
    QCOMPARE(Elapsed(), elapsed);

    if (manager)
        QVERIFY(WindowManager::Restore(window->winId(), "wmctrl"));
    else if (hiding == "minimized")
        window->showNormal();
    else if (hiding == "unmapped")
        QVERIFY(XDisplay::Map(window->winId()));
    else
        ClickSideBar(shell, "Плеер");
    QTRY_VERIFY(frames > 0);
    disconnect(counting);
    QCOMPARE(titleDrawn, QString("track 2"));
    // The player may have gone on by a report since.
    QVERIFY2(elapsedDrawn == ElapsedPlaying(*Player()) || elapsedDrawn == ElapsedPlaying(*Player(), 1),
             qPrintable(elapsedDrawn + " against " + ElapsedPlaying(*Player())));
    QCOMPARE(SelectedRow(), 1);
    QCOMPARE(LikeStatusShown(Item("playerControlView")), 0);
}

void MusicPanelTest::controls_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("track");
    QTest::newRow("next") << "next" << 2;
    QTest::newRow("previous after next") << "previous" << 1;
    QTest::newRow("row click") << "row" << 3;
    QTest::newRow("row of the playing track") << "same row" << 1;
    QTest::newRow("seek") << "seek" << 1;
}

// Each control acts on the real player; the page and the sound follow.
void MusicPanelTest::controls()
{
    QFETCH(QString, action);
    QFETCH(int, track);
    ShowPage(MusicConfiguration());
    QVERIFY(PlayFirstTrack());
    QTRY_COMPARE(DownloadedRows(), QList<bool>({true, true, true}));

    if (action == "next") {
        Click("nextButton");
    } else if (action == "previous") {
        Click("nextButton");
        QTRY_COMPARE(Title(), QString("track 2"));
        Click("previousButton");
    } else if (action == "row") {
        Click(Rows().at(2));
    } else if (action == "same row") {
        Click(Rows().at(0));
    } else {
        QQuickItem* slider = SliderOf(Item("playerControlView"));
        QVERIFY(slider);
        ClickAt(slider, QPointF(slider->width() * 0.5, slider->height() / 2));
        // Half of 6 whole seconds.
        QTRY_COMPARE(Elapsed(), QString("00:03"));
        const double progress = Player()->CurrentState().playbackStates[Music].progress;
        QVERIFY2(progress >= 0.45 && progress < 0.65, qPrintable(QString::number(progress)));
    }
    const QString title = QStringLiteral("track %1").arg(track);
    QTRY_COMPARE(Title(), title);
    QCOMPARE(Player()->CurrentState().playbackStates[Music].trackIdentifier, track);
    QTRY_COMPARE(SelectedRow(), track - 1);
    QTRY_COMPARE_WITH_TIMEOUT(Sounding(), kMusicFrequencies[track - 1], 15000);
}

void MusicPanelTest::likes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<int>("shownBefore");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("shownAfter");
    const QJsonValue unrated = QJsonValue::Null;
    QTest::newRow("like, unrated") << "likeButton" << unrated << -1 << "1 1" << 1;
    QTest::newRow("like, liked: withdrawn") << "likeButton" << QJsonValue(true) << 1 << "1 -1" << -1;
    QTest::newRow("like, disliked") << "likeButton" << QJsonValue(false) << 0 << "1 1" << 1;
    QTest::newRow("dislike, unrated") << "dislikeButton" << unrated << -1 << "1 0" << 0;
    QTest::newRow("dislike, disliked: withdrawn") << "dislikeButton" << QJsonValue(false) << 0 << "1 -1" << -1;
    QTest::newRow("dislike, liked") << "dislikeButton" << QJsonValue(true) << 1 << "1 0" << 0;
}

// The buttons show the playing track's rating; a click shows a throbber, sends the change and
// shows the rating the service answers.
void MusicPanelTest::likes()
{
    QFETCH(QString, button);
    QFETCH(QJsonValue, stored);
    QFETCH(int, shownBefore);
    QFETCH(QString, sent);
    QFETCH(int, shownAfter);
    Core::Settings::SetDislikesPopupShown(true);
    ServedConfiguration configuration = MusicConfiguration();
    configuration.SetTrackField(Music, 1, "liked", stored);
    ShowPage(configuration);
    service->SetFaults({{"/likes_dislikes", QJsonObject{{"delay_ms", 300}}}});
    QVERIFY(PlayFirstTrack());
    QQuickItem* controls = Item("playerControlView");
    QCOMPARE(LikeStatusShown(controls), shownBefore);

    Click(button);
    QVERIFY(Item(button)->property("waiting").toBool());
    QTRY_COMPARE(LikesSent(*service), QStringList{sent});
    QTRY_VERIFY(!Item(button)->property("waiting").toBool());
    QCOMPARE(LikeStatusShown(controls), shownAfter);
    QCOMPARE(PopupHeader(), QString());
}

// A reply that comes after the next track started changes nothing that the page shows.
void MusicPanelTest::lateLikeReply()
{
    ServedConfiguration configuration = MusicConfiguration();
    configuration.SetTrackField(Music, 2, "liked", false);
    ShowPage(configuration);
    service->SetFaults({{"/likes_dislikes", QJsonObject{{"delay_ms", 1500}}}});
    QVERIFY(PlayFirstTrack());
    QQuickItem* controls = Item("playerControlView");
    Click("likeButton");
    Click("nextButton");
    QTRY_COMPARE(Title(), QString("track 2"));
    QCOMPARE(LikeStatusShown(controls), 0);
    QVERIFY(!Item("likeButton")->property("waiting").toBool());
    QTRY_COMPARE(LikesSent(*service), QStringList{"1 1"});
    QTest::qWait(1800);
    QCOMPARE(LikeStatusShown(controls), 0);
    QCOMPARE(PopupHeader(), QString());
    // The rating went to the player all the same: track 1 shows it when it plays again.
    Click("previousButton");
    QTRY_COMPARE(Title(), QString("track 1"));
    QTRY_COMPARE(LikeStatusShown(controls), 1);
}

// A refused change shows the service's message; the buttons show the stored rating again.
void MusicPanelTest::likeFailure()
{
    Core::Settings::SetDislikesPopupShown(true);
    ServedConfiguration configuration = MusicConfiguration();
    configuration.SetTrackField(Music, 1, "liked", true);
    ShowPage(configuration);
    service->SetFaults({{"/likes_dislikes", QJsonObject{{"api_error", 403001}}}});
    QVERIFY(PlayFirstTrack());
    QQuickItem* controls = Item("playerControlView");
    Click("dislikeButton");
    QTRY_COMPARE(PopupHeader(), QString("При запросе произошла ошибка"));
    QCOMPARE(Item("fullScreenPopup")->property("contentText").toString(), QString("Управление из плеера запрещено"));
    QCOMPARE(LikeStatusShown(controls), 1);
    QVERIFY(!Item("dislikeButton")->property("waiting").toBool());
    QCOMPARE(LikesSent(*service), QStringList{"1 0"});
    QVERIFY(FindItem(SideBarOf(shell), "blackout")->isVisible());
    Screenshots("like-failed", true);
    Click(Item("crossButton"));
    QCOMPARE(PopupHeader(), QString());
    QVERIFY(!FindItem(SideBarOf(shell), "blackout")->isVisible());
}

// A refusal that comes while another page shows waits on its own page: the side bar is not
// dimmed and takes its clicks; the popup and its dimming show with the now-playing page.
void MusicPanelTest::lateFailureWaitsForItsPage()
{
    Core::Settings::SetDislikesPopupShown(true);
    ShowPage(MusicConfiguration());
    service->SetFaults({{"/likes_dislikes", QJsonObject{{"api_error", 403001}, {"delay_ms", 800}}}});
    QVERIFY(PlayFirstTrack());
    Click("dislikeButton");
    ClickSideBar(shell, "Настройки");
    QStackedWidget* pages = PageStack(shell);
    QCOMPARE(pages->currentWidget()->objectName(), QString("SettingsWidgetDesktop"));
    QTRY_COMPARE(PopupHeader(), QString("При запросе произошла ошибка"));
    QQuickItem* blackout = FindItem(SideBarOf(shell), "blackout");
    QVERIFY(!blackout->isVisible());
    WindowScreenshots(window.get(), "late_failure_on_another_page");

    ClickSideBar(shell, "Музыка");
    QCOMPARE(pages->currentWidget()->objectName(), QString("MusicPlaylistsWidget"));
    ClickSideBar(shell, "Плеер");
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(PopupHeader(), QString("При запросе произошла ошибка"));
    QVERIFY(blackout->isVisible());
    WindowScreenshots(window.get(), "late_failure_on_its_page");

    Click(blackout);
    QCOMPARE(PopupHeader(), QString());
    QVERIFY(!blackout->isVisible());
    ClickSideBar(shell, "Музыка");
    ClickSideBar(shell, "Плеер");
    QVERIFY(!blackout->isVisible());
}

// The first dislike ever explains what it does, and is sent all the same; later ones are not
// explained.
void MusicPanelTest::dislikeExplainedOnce()
{
    ShowPage(MusicConfiguration());
    QVERIFY(PlayFirstTrack());
    Click("dislikeButton");
    QCOMPARE(PopupHeader(),
             QString("Непонравившиеся треки не будут воспроизводиться при следующем обновлении расписания"));
    QVERIFY(Core::Settings::DislikesPopupShown());
    QTRY_COMPARE(LikesSent(*service), QStringList{"1 0"});
    // A click on the side bar's veil takes the popup away.
    Click(FindItem(SideBarOf(shell), "blackout"));
    QCOMPARE(PopupHeader(), QString());
    QTRY_VERIFY(!Item("dislikeButton")->property("waiting").toBool());
    Click("dislikeButton");
    QTRY_COMPARE(LikesSent(*service), QStringList({"1 0", "1 -1"}));
    QCOMPARE(PopupHeader(), QString());
}

// While no music file is on disk the panel says so with a full bar; the rows are marked as
// their files arrive.
void MusicPanelTest::downloading()
{
    const QJsonObject slow{{"delay_ms", 2000}};
    ShowPage(MusicConfiguration(), {{"m1.wav", slow}, {"m2.wav", slow}, {"m3.wav", slow}});
    QVERIFY(WaitForLoad());
    Click("playButton");
    QTRY_COMPARE(Title(), QString("Скачиваем файлы..."));
    QCOMPARE(Subtitle(), QString());
    QCOMPARE(Elapsed(), QString("00:00"));
    QCOMPARE(Duration(), QString("00:00"));
    QCOMPARE(Item("playerControlView")->property("progress").toDouble(), 1.0);
    QCOMPARE(DownloadedRows(), QList<bool>({false, false, false}));
    Screenshots("downloading");
    QTRY_COMPARE_WITH_TIMEOUT(Title(), QString("track 1"), 5000);
    QCOMPARE(DownloadedRows().first(), true);
    QTRY_COMPARE_WITH_TIMEOUT(DownloadedRows(), QList<bool>({true, true, true}), 8000);
}

// A period of no schedule: the panel says so and offers the personal account's address.
void MusicPanelTest::scheduleNotSet()
{
    ShowPage(MusicConfiguration({1, 0, 0, false}));
    QVERIFY(WaitForLoad());
    Click("playButton");
    QTRY_COMPARE(Title(), QString("Расписание не установлено"));
    QCOMPARE(Subtitle(), QString());
    QCOMPARE(Notice(), QString("На текущий временной интервал расписание не установлено.\n"
                               "Редактирование расписания возможно в личном кабинете:"));
    QCOMPARE(Rows().size(), 0);
    QVERIFY(Item("contentTabsView")->isEnabled());
    QQuickItem* link = Item("linkButton");
    QVERIFY(link->isVisible());
    QCOMPARE(link->property("text").toString(), QString("http://127.0.0.1"));
    QVERIFY(Item("copyLinkButton")->isVisible());
    Screenshots("schedule-not-set");

    Browser browser("http");
    Click(link);
    QCOMPARE(browser.opened, QList<QUrl>({QUrl("http://127.0.0.1")}));
    QGuiApplication::clipboard()->clear();
    Click("copyLinkButton");
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString("http://127.0.0.1"));

    // The state notifications leave it so; a stop takes the link away.
    QTest::qWait(600);
    QCOMPARE(Title(), QString("Расписание не установлено"));
    Click("playButton");
    QVERIFY(!link->isVisible());
}

void MusicPanelTest::notPlaying_data()
{
    QTest::addColumn<int>("musicPlaylist");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("screenshot");
    QTest::newRow("no music playlist") << 0 << "Плейлист не выбран" << "" << "no-playlist";
    QTest::newRow("empty playlist") << 6 << "Плейлист пуст" << "или все треки в нем дизлайкнуты" << "empty-playlist";
}

// A period that plays no music, or a playlist without tracks: the reason, a reset track area,
// the stop button and no rating.
void MusicPanelTest::notPlaying()
{
    QFETCH(int, musicPlaylist);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(QString, screenshot);
    ServedConfiguration configuration = MusicConfiguration({musicPlaylist, 0, 0, true});
    configuration.AddPlaylist(6, Music, {});
    ShowPage(configuration);
    QVERIFY(WaitForLoad());
    Click("playButton");
    QTRY_COMPARE(Title(), title);
    QCOMPARE(Subtitle(), subtitle);
    QVERIFY(Playing());
    QVERIFY(!Item("playerControlView")->property("likeButtonsEnabled").toBool());
    QCOMPARE(Rows().size(), 0);
    QCOMPARE(Item("playlistName")->property("text").toString(), QString());
    QCOMPARE(Notice(), QString("Здесь будут отображаться треки выбранного плейлиста"));
    QTest::qWait(600);
    QCOMPARE(Title(), title);
    Screenshots(screenshot);
}

// A schedule without a period left: the retry screen, and the player stopped; a retry that
// loads the configuration gives the page its play button back.
void MusicPanelTest::lastPeriodFinished()
{
    ShowPage(MusicTracks());
    QVERIFY(WaitForLoad());
    Click("playButton");
    QTRY_VERIFY(TopAs<UI::Desktop::LastPeriodFinishedWidgetDesktop>());
    auto* retry = TopAs<UI::Desktop::LastPeriodFinishedWidgetDesktop>();
    QVERIFY(!Player()->CurrentState().playingNow);
    QTRY_COMPARE(Title(), QString("Плеер ещё не запущен"));
    QVERIFY(WaitForRendering(retry));
    Click(FindItem(retry, "retryButton"));
    QTRY_COMPARE(Top(), shell.data());
    QVERIFY(Item("playButton")->isEnabled());
    QVERIFY(!Player()->CurrentState().playingNow);
}

void MusicPanelTest::scheduleButton_data()
{
    QTest::addColumn<bool>("scheduled");
    QTest::newRow("a schedule") << true;
    QTest::newRow("none") << false;
}

// The schedules of the stored configuration on a page of the shell; none, a popup with the
// personal account's address.
void MusicPanelTest::scheduleButton()
{
    QFETCH(bool, scheduled);
    ShowPage(MusicConfiguration({1, 0, 0, scheduled}));
    QVERIFY(WaitForLoad());
    Click("scheduleButton");
    if (scheduled) {
        QTRY_VERIFY(qobject_cast<UI::Desktop::ScheduleWidgetDesktop*>(PageStack(shell)->currentWidget()));
        return;
    }
    QCOMPARE(PopupHeader(), QString("Расписание для объекта не установлено"));
    QCOMPARE(Item("fullScreenPopup")->property("contentText").toString(),
             QString("Редактирование расписания возможно в личном кабинете: "));
    QCOMPARE(Item("fullScreenPopup")->property("link").toString(), QString("http://127.0.0.1"));
    QCOMPARE(PageStack(shell)->currentWidget(), page.data());
    Screenshots("no-schedule", true);
}

// Each click opens a new advertising list over the shell; it is disabled while a load runs.
void MusicPanelTest::adsListButton()
{
    ShowPage(MusicConfiguration(), {{"/playback/configuration_v2", QJsonObject{{"delay_ms", 2500}}}});
    QVERIFY(!Item("adsListButton")->isEnabled());
    QVERIFY(WaitForLoad());
    QVERIFY(Item("adsListButton")->isEnabled());
    Click("adsListButton");
    QPointer<UI::Desktop::AdsListWidgetDesktop> first = TopAs<UI::Desktop::AdsListWidgetDesktop>();
    QVERIFY(first);
    UI::Desktop::MainWindowDesktop::PopCurrentWidget();
    ReleasePoppedScreens();
    QVERIFY(!first);
    Click("adsListButton");
    QVERIFY(TopAs<UI::Desktop::AdsListWidgetDesktop>());
}

