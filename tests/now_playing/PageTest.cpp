#include "PageTest.h"

#include "core/content_playing/Player.h"
#include "core/database/DbManager.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/Accounts.h"
#include "support/PlayReports.h"
#include "support/PlayerEvents.h"
#include "support/Screens.h"
#include "ui/desktop/FullScreenWidgetDesktop.h"
#include "ui/desktop/LoadingConfigurationErrorWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/SideBarWidgetDesktop.h"

#include <QApplication>
#include <QQuickItem>
#include <QScopeGuard>
#include <QScreen>
#include <QSqlQuery>
#include <QWindow>
#include <QtTest>

using Core::DataTypes::Playback::Music;
using Core::DataTypes::Playback::Photo;
using Core::DataTypes::Playback::Video;
using UI::Desktop::FullScreenWidgetDesktop;
using UI::Desktop::LoadingConfigurationErrorWidgetDesktop;
using UI::Desktop::MainWindowDesktop;
using namespace TestSupport;

// Makes the type known to Qt's meta-type system, through which addColumn and QFETCH pass it in the
// tabs test; the macro belongs outside any namespace.
Q_DECLARE_METATYPE(TestSupport::ServedConfiguration::Playlists)

namespace {

// Whether the recorder saw the player stop after its first start.
bool StoppedAfterStart(const PlayerEvents& events)
{
    // Latches at the first playing state, so idle states before the start do not count: idle,
    // playing, idle gives true; idle, playing gives false. An empty recording gives false too,
    // which is what autoPlay gets in the rows that attach no recorder.
    bool started = false;
    for (const auto& state : events.states) {
        started = started || state.playingNow;
        if (started && !state.playingNow)
            return true;
    }
    return false;
}

// Searches the children depth first and returns the first item whose text equals `text` exactly,
// or null if there is none; the item passed in is not compared itself. The tests use it to find a
// label and then click its parent.
QQuickItem* ItemWithText(QQuickItem* item, const QString& text)
{
    for (QQuickItem* child : item->childItems()) {
        if (child->property("text").toString() == text)
            return child;
        if (QQuickItem* found = ItemWithText(child, text))
            return found;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<Core::UserEnvironment> PageTest::LoadBeforeTheProgram()
{
    if (!Core::DataBase::DbManager::GetInstance()->SaveAuthData(StandInObject(), StandInServer(*service), kLogin,
                                                                kPassword, kStandInToken))
        return nullptr;
    std::shared_ptr<Core::UserEnvironment> environment;
    // The pointer is used in the statements right below, so this counts on the callback running
    // before the call returns.
    Core::UserEnvironment::GetSignedInEnvironment(
        [&](std::shared_ptr<Core::UserEnvironment> current) { environment = current; });
    bool loaded = false;
    // Either value of the success callback's arguments counts as loaded. The error callback does
    // nothing, so a failed load shows up as the time-out of the wait below.
    environment->LoadPlaybackConfiguration([&](bool, std::string) { loaded = true; },
                                           [](std::shared_ptr<Core::DataTypes::Error>) {});
    return QTest::qWaitFor([&] { return loaded; }, 5000) ? environment : nullptr;
}

void PageTest::autoPlay_data()
{
    // `startTimer` says when the start timer fires: empty for not at all, "before" for before the
    // program starts, "during" for the middle of its load. `plays` is true where automatic play or
    // the timer starts the player, so only the first row expects silence.
    QTest::addColumn<bool>("autoPlay");
    QTest::addColumn<QString>("startTimer");
    QTest::addColumn<bool>("plays");
    QTest::newRow("off") << false << "" << false;
    QTest::newRow("on") << true << "" << true;
    QTest::newRow("off, started by the start timer before the page") << false << "before" << true;
    QTest::newRow("on, started by the start timer before the page") << true << "before" << true;
    QTest::newRow("on, started by the start timer during the load") << true << "during" << true;
}

// Automatic play only ever starts the player: one that the start timer has started goes on
// playing, and the page shows its track and list at once.
void PageTest::autoPlay()
{
    QFETCH(bool, autoPlay);
    QFETCH(QString, startTimer);
    QFETCH(bool, plays);
    Core::Settings::SetAutoPlayOnAppStart(autoPlay);
    Serve(MusicConfiguration());
    PlayerEvents events;
    std::shared_ptr<Core::ContentPlaying::Player> player;
    // The player is handed the address of a local, and a failing QVERIFY returns from the middle
    // of the test, so the guard detaches the recorder on each way out. It is declared after
    // `events` and `player` and therefore runs before they are destroyed.
    const auto detach = qScopeGuard([&] {
        if (player)
            player->RemoveObserver(&events);
    });
    if (!startTimer.isEmpty()) {
        const auto environment = LoadBeforeTheProgram();
        QVERIFY(environment);
        player = environment->GetContentPlayer();
        QVERIFY(player);
        player->AddObserver(&events);
        if (startTimer == "before") {
            environment->StartPlayerTimerFired();
            // Waiting for the track here makes the page meet a player that already plays, not one
            // that is about to start.
            QVERIFY(events.WaitFor("track music 1 0", 5000));
        } else {
            // Holds the program's load up for 1.5 s, so that the timer can fire in the middle of
            // it; the check of "updating" below makes sure that the load still runs at that point.
            service->SetFaults({{"/playback/version", QJsonObject{{"delay_ms", 1500}}}});
        }
    }
    StartProgram();
    if (startTimer == "during") {
        QVERIFY(Item("updateScheduleButton")->property("updating").toBool());
        Core::UserEnvironment::GetSignedInEnvironment(
            [](std::shared_ptr<Core::UserEnvironment> environment) { environment->StartPlayerTimerFired(); });
        QVERIFY(events.WaitFor("track music 1 0", 5000));
    }
    QVERIFY(WaitForLoad());
    // A start or stop that should not happen cannot be waited for, so this gives a wrong one time
    // to show.
    QTest::qWait(500);
    QCOMPARE(Player()->CurrentState().playingNow, plays);
    QVERIFY(!StoppedAfterStart(events));
    if (!plays) {
        QCOMPARE(Title(), QString("Плеер ещё не запущен"));
        return;
    }
    // The track may have changed during the waits above, so the expected title and row come from
    // the player and not from a fixed number: identifier 2 means "track 2" in row 1.
    const int playing = int(Player()->CurrentState().playbackStates[Music].trackIdentifier);
    QTRY_COMPARE(Title(), QStringLiteral("track %1").arg(playing));
    QCOMPARE(Rows().size(), 3);
    QTRY_COMPARE(SelectedRow(), playing - 1);
    QVERIFY(Item("contentTabsView")->isEnabled());
    QVERIFY(Item("playerControlView")->property("likeButtonsEnabled").toBool());
    QVERIFY(Playing());
}

void PageTest::updateButton_data()
{
    QTest::addColumn<bool>("playing");
    QTest::newRow("playing") << true;
    QTest::newRow("stopped") << false;
}

// A load by the update button never starts or stops the player, whatever automatic play says;
// its button shows a throbber meanwhile.
void PageTest::updateButton()
{
    QFETCH(bool, playing);
    Core::Settings::SetAutoPlayOnAppStart(true);
    ShowPage(MusicConfiguration());
    QVERIFY(WaitForLoad());
    QTRY_COMPARE(Title(), QString("track 1"));
    // Automatic play has already started the player, so this click stops it. The setting stays on,
    // and an update that obeyed it would start the player again.
    if (!playing)
        Click("playButton");
    // Attached only after the stop above, so each state recorded from here on has to equal
    // `playing`. The loop at the end thus catches a brief stop and restart that the final state
    // would hide.
    PlayerEvents events;
    Player()->AddObserver(&events);
    const auto detach = qScopeGuard([&] { Player()->RemoveObserver(&events); });
    // Keeps the update running long enough to see the throbber and the disabled buttons.
    service->SetFaults({{"/playback/version", QJsonObject{{"delay_ms", 600}}}});
    QQuickItem* update = Item("updateScheduleButton");
    Click("updateScheduleButton");
    QVERIFY(update->property("updating").toBool());
    QVERIFY(!update->isEnabled());
    QVERIFY(!Item("adsListButton")->isEnabled());
    QTRY_VERIFY(!update->property("updating").toBool());
    QVERIFY(update->isEnabled());
    QVERIFY(Item("adsListButton")->isEnabled());
    // Lets state changes that follow the end of the load reach the recorder before it is read.
    QTest::qWait(300);
    QCOMPARE(Player()->CurrentState().playingNow, playing);
    for (const auto& state : events.states)
        QCOMPARE(state.playingNow, playing);
}

// Has the three tracks that the stored configuration plays, but a playlist of track 3 alone. That
// makes the source visible in the title: after track 1 the stored playlist goes on to track 2,
// this one to track 3. The media address comes from `service`, which has to exist by then.
ServedConfiguration PageTest::NewerConfiguration() const
{
    ServedConfiguration configuration(2, service->MediaUrl());
    for (int id = 1; id <= 3; ++id)
        configuration.AddTrack(Music, id, Source(QStringLiteral("m%1.wav").arg(id)));
    configuration.AddPlaylist(1, Music, {3});
    configuration.AddPeriod(Today(), "day", "00:00", "00:00", ServedConfiguration::Playlists{1, 0, 0, true});
    return configuration;
}

void PageTest::failedLoadPlaysTheStored_data()
{
    // Of the configuration download; none: the database refuses to store, as on a full disk.
    QTest::addColumn<QJsonObject>("fault");
    QTest::newRow("garbage reply") << QJsonObject{{"body", "<html><body>Bad gateway</body></html>"}};
    QTest::newRow("truncated reply") << QJsonObject{{"drop_after", 40}};
    QTest::newRow("HTTP error") << QJsonObject{{"status", 502}, {"body", ""}};
    // The empty object marks this case: the test then serves the download without a fault and
    // makes the database refuse the insert.
    QTest::newRow("storing fails") << QJsonObject();
}

// The service has a newer configuration, but it cannot be had or kept: the page goes on as after
// a load that changed nothing and plays the stored one by itself; the next timed check that
// succeeds hands the newer one to the player, which plays it after the current track.
void PageTest::failedLoadPlaysTheStored()
{
    QFETCH(QJsonObject, fault);
    Core::Settings::SetAutoPlayOnAppStart(true);
    Serve(MusicConfiguration());
    QVERIFY(LoadBeforeTheProgram());
    // Comes after the first load, so the older configuration is already stored when the newer one
    // replaces it on the service. The fault sits on the download only; the version request is
    // answered normally.
    Serve(NewerConfiguration(), fault.isEmpty() ? QJsonObject() : QJsonObject{{"/playback/configuration_v2", fault}});
    QSqlDatabase& db = Core::DataBase::DbManager::GetInstance()->GetDataBase();
    // QVERIFY returns from the lambda only, so a failed statement is recorded as a failure while
    // the test itself runs on. The query is a temporary and is gone before the connection closes.
    const auto refuse = [&db](const QString& statement) {
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(statement));
        db.close();
    };
    // RAISE(ABORT) fails an insert into this table and leaves reading alone, so the stored
    // configuration can still be played. The trigger must not exist earlier, since
    // LoadBeforeTheProgram has to store its configuration, and it stays in the database until it
    // is dropped below.
    if (fault.isEmpty())
        refuse("CREATE TRIGGER full BEFORE INSERT ON playback_configuration "
               "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
    StartProgram();
    QTRY_VERIFY(!Item("updateScheduleButton")->property("updating").toBool());
    QCOMPARE(LiveScreens<LoadingConfigurationErrorWidgetDesktop>(), 0);
    QVERIFY(Item("playButton")->isEnabled());
    QVERIFY(Item("adsListButton")->isEnabled());
    QTRY_COMPARE(Title(), QString("track 1"));
    QVERIFY(Playing());
    QCOMPARE(Sounding(), kMusicFrequencies[0]);

    // The fault and the trigger have to go before the timer fires, because that check is the one
    // that must succeed.
    service->SetFaults({});
    if (fault.isEmpty())
        refuse("DROP TRIGGER full;");
    Core::UserEnvironment::GetSignedInEnvironment(
        [](std::shared_ptr<Core::UserEnvironment> environment) { environment->UpdateTimerFired(); });
    // Waits for any change and then compares once; waiting for "track 3" directly would let a
    // "track 2" in between pass unnoticed. A track lasts 6 s, so 10 s cover the rest of it.
    QTRY_VERIFY_WITH_TIMEOUT(Title() != "track 1", 10000);
    QCOMPARE(Title(), QString("track 3"));
    QCOMPARE(Sounding(), kMusicFrequencies[2]);
}

void PageTest::slowLoadPlaysTheStored_data()
{
    // The first row's request gets no answer, so its load ends by the 4 s time-out; the second
    // row's is answered after 3 s with 10 s allowed, so its load succeeds. Both end within the 8 s
    // that the test waits.
    QTest::addColumn<QJsonObject>("versionFault");
    QTest::addColumn<QByteArray>("timeoutMs");
    QTest::addColumn<bool>("newer");
    QTest::newRow("stalled version request") << QJsonObject{{"stall", true}} << QByteArray("4000") << false;
    // The answer comes well within the time-out, however busy the machine.
    QTest::newRow("slow version request, newer configuration")
        << QJsonObject{{"delay_ms", 3000}} << QByteArray("10000") << true;
}

// A stored configuration plays while the load is still under way; a newer configuration that it
// brings later reaches the player as a timed check's does, after the current track.
void PageTest::slowLoadPlaysTheStored()
{
    QFETCH(QJsonObject, versionFault);
    QFETCH(QByteArray, timeoutMs);
    QFETCH(bool, newer);
    // Set before the program starts, so that its load runs under this limit. The variable belongs
    // to the whole process, and the guard removes it even when a check fails, or later tests would
    // run with it.
    qputenv("PLAYER_REQUEST_TIMEOUT_MS", timeoutMs);
    const auto unset = qScopeGuard([] { qunsetenv("PLAYER_REQUEST_TIMEOUT_MS"); });
    Core::Settings::SetAutoPlayOnAppStart(true);
    Serve(MusicConfiguration());
    QVERIFY(LoadBeforeTheProgram());
    Serve(newer ? NewerConfiguration() : MusicConfiguration(), {{"/playback/version", versionFault}});
    StartProgram();
    QVERIFY(Item("updateScheduleButton")->property("updating").toBool());
    QTRY_COMPARE(Title(), QString("track 1"));
    // Looked at again after the title: only this shows that track 1 started during the load and
    // not after it.
    QVERIFY(Item("updateScheduleButton")->property("updating").toBool());
    QVERIFY(Item("playButton")->isEnabled());
    QCOMPARE(Sounding(), kMusicFrequencies[0]);

    QTRY_VERIFY_WITH_TIMEOUT(!Item("updateScheduleButton")->property("updating").toBool(), 8000);
    QCOMPARE(LiveScreens<LoadingConfigurationErrorWidgetDesktop>(), 0);
    QVERIFY(Item("adsListButton")->isEnabled());
    // The newer configuration arrives about 3 s into the 6 s of track 1, early enough to decide
    // what follows it: track 3. After the stalled request nothing new has come, and the stored
    // playlist goes on to track 2.
    QTRY_VERIFY_WITH_TIMEOUT(Title() != "track 1", 10000);
    QCOMPARE(Title(), QString(newer ? "track 3" : "track 2"));
    QVERIFY(Playing());
}

void PageTest::failedUpdateSaysSo_data()
{
    QTest::addColumn<QString>("failing"); // path suffix of the failing request
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<QString>("reason");  // empty: whatever the reply gave, as long as it gave one
    QTest::addColumn<QString>("then");    // what takes the notice away: time, or a good update
    const QString version = "/playback/version";
    const QString configuration = "/playback/configuration_v2";
    QTest::newRow("version: connection dropped")
        << version << QJsonObject{{"close", true}} << "Отсутствует связь с сервером" << "time";
    QTest::newRow("version: the service's error")
        << version << QJsonObject{{"api_error", 500000}} << "Ошибка на сервере" << "update button";
    QTest::newRow("version: HTTP error") << version << QJsonObject{{"status", 502}, {"body", ""}} << ""
                                         << "update button";
    QTest::newRow("version: garbage") << version << QJsonObject{{"body", "<html><body>Bad gateway</body></html>"}}
                                      << "" << "time";
    QTest::newRow("newer configuration: garbage")
        << configuration << QJsonObject{{"body", "<html><body>Bad gateway</body></html>"}} << "" << "update button";
}

// "Обновить расписание" that cannot reach the service, or gets nothing it can read, says so in a
// notice with the reason, while the stored schedule plays on; the notice goes after a few seconds
// or at the next update by the button that succeeds.
void PageTest::failedUpdateSaysSo()
{
    QFETCH(QString, failing);
    QFETCH(QJsonObject, fault);
    QFETCH(QString, reason);
    QFETCH(QString, then);
    Core::Settings::SetAutoPlayOnAppStart(true);
    ShowPage(MusicConfiguration());
    QVERIFY(WaitForLoad());
    QTRY_COMPARE(Title(), QString("track 1"));
    // The notice exists from the start and only its visibility changes, so this pointer serves for
    // the whole test.
    QQuickItem* notice = Item("updateFailedNotice");
    QVERIFY(!notice->isVisible());
    // A fault on the download needs something newer to download. The other rows fail at the
    // version request already and keep the configuration that was served.
    if (failing.endsWith("configuration_v2"))
        Serve(NewerConfiguration(), {{failing, fault}});
    else
        service->SetFaults({{failing, fault}});
    QQuickItem* update = Item("updateScheduleButton");
    Click("updateScheduleButton");
    QTRY_VERIFY(!update->property("updating").toBool());
    // Checked without a wait: the notice has to be there by the time the throbber goes.
    QVERIFY(notice->isVisible());
    QVERIFY(TextShown(page, "Не удалось обновить расписание"));
    QVERIFY(TextShown(page, "Играет сохранённое расписание"));
    const QString shownReason = Item("updateFailedReason")->property("text").toString();
    if (reason.isEmpty())
        QVERIFY(!shownReason.isEmpty());
    else
        QCOMPARE(shownReason, reason);
    QVERIFY(TextShown(page, shownReason));
    QVERIFY(Item("adsListButton")->isEnabled());
    QCOMPARE(LiveScreens<LoadingConfigurationErrorWidgetDesktop>(), 0);
    QCOMPARE(Title(), QString("track 1"));
    QVERIFY(Playing());
    // With a QString on one side the text is compared; two plain character pointers would compare
    // addresses.
    if (QTest::currentDataTag() == QString("version: the service's error"))
        Screenshots("update-failed");

    // Clears the faults only: where a newer configuration was served it stays served, so the
    // second click loads it, and the player has to play on through that too.
    service->SetFaults({});
    if (then == "time") {
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 10000);
    } else {
        Click("updateScheduleButton");
        QTRY_VERIFY(!update->property("updating").toBool());
        QVERIFY(!notice->isVisible());
    }
    QVERIFY(Playing());
}

void PageTest::tabs_data()
{
    // `tab` is 0 for music, 1 for video and 2 for photos. The first three numbers of `playlists`
    // choose the playlist of each kind in the same order, 0 for none: {1, 4, 0, true} has music, a
    // video playlist without tracks and no photos. The "downloading" rows expect both a popup and
    // a window, because the first gives way to the second.
    QTest::addColumn<int>("tab");
    QTest::addColumn<ServedConfiguration::Playlists>("playlists");
    QTest::addColumn<QStringList>("slowFiles");
    QTest::addColumn<QString>("popup");
    QTest::addColumn<bool>("window");
    const QString videoWaiting = "Видео-контент ещё не загружен, подождите, пожалуйста";
    const QString photoWaiting = "Фото-контент ещё не загружен, подождите, пожалуйста";
    QTest::newRow("music") << 0 << ServedConfiguration::Playlists{1, 2, 3, true} << QStringList() << "" << false;
    QTest::newRow("video, none") << 1 << ServedConfiguration::Playlists{1, 0, 3, true} << QStringList()
                                 << "Видео-плейлист не выбран" << false;
    QTest::newRow("video, empty playlist") << 1 << ServedConfiguration::Playlists{1, 4, 0, true} << QStringList()
                                           << "В установленном видео плейлисте нет треков" << false;
    QTest::newRow("video, downloading") << 1 << ServedConfiguration::Playlists{1, 2, 0, true}
                                        << QStringList{"v31.mp4"} << videoWaiting << true;
    QTest::newRow("video, ready") << 1 << ServedConfiguration::Playlists{1, 2, 0, true} << QStringList() << ""
                                  << true;
    QTest::newRow("photo, none") << 2 << ServedConfiguration::Playlists{1, 2, 0, true} << QStringList()
                                 << "Фото-плейлист не выбран" << false;
    QTest::newRow("photo, empty playlist") << 2 << ServedConfiguration::Playlists{1, 0, 5, true} << QStringList()
                                           << "В установленном фото плейлисте нет треков" << false;
    QTest::newRow("photo, downloading") << 2 << ServedConfiguration::Playlists{1, 0, 3, true}
                                        << QStringList{"p41.png", "p42.png"} << photoWaiting << true;
    QTest::newRow("photo, ready") << 2 << ServedConfiguration::Playlists{1, 0, 3, true} << QStringList() << ""
                                  << true;
}

// What a click on a tab shows: a popup that says why there is nothing to see, one that waits
// with running dots until the content is there and then gives way to the window, or the window.
void PageTest::tabs()
{
    QFETCH(int, tab);
    QFETCH(ServedConfiguration::Playlists, playlists);
    QFETCH(QStringList, slowFiles);
    QFETCH(QString, popup);
    QFETCH(bool, window);
    // With automatic showing off, only the click below can bring up a popup or a window.
    Core::Settings::SetAutoShowVideoPhoto(false);
    ServedConfiguration configuration = MusicConfiguration(playlists);
    AddVisualContent(configuration);
    QJsonObject faults;
    for (const QString& file : slowFiles)
        faults[file] = QJsonObject{{"delay_ms", 3000}};
    ShowPage(configuration, faults);
    QVERIFY(PlayFirstTrack());
    // A click during the download would bring up the waiting popup, so the rows without slow files
    // click only once the content is there.
    if (slowFiles.isEmpty() && tab != 0) {
        const auto type = tab == 1 ? Video : Photo;
        QTRY_VERIFY(!Player()->CurrentState().downloadsInfos[type].waitingDownload);
    }
    QQuickItem* tabs = Item("contentTabsView");
    const QList<QQuickItem*> labels = {ItemWithText(tabs, "Музыка"), ItemWithText(tabs, "Видео"),
                                       ItemWithText(tabs, "Фото")};
    Click(labels[tab]->parentItem());
    // Read straight after the click, while the waiting text still has no dots; the checks below
    // then see it grow by one and by two.
    QCOMPARE(PopupHeader(), popup);
    QCOMPARE(FindItem(SideBarOf(shell), "blackout")->isVisible(), !popup.isEmpty());
    if (!slowFiles.isEmpty()) {
        QQuickItem* waiting = Item("fullScreenPopup");
        QCOMPARE(waiting->property("state").toString(), QString("dotLoading"));
        QCOMPARE(waiting->property("type").toString(), QString(tab == 1 ? "video" : "photo"));
        QTRY_COMPARE(PopupHeader(), popup + ".");
        QTRY_COMPARE(PopupHeader(), popup + "..");
        Screenshots(tab == 1 ? "waiting-for-video" : "waiting-for-photos", true);
        // The files are held back for 3 s, which leaves time for the dots and the screenshots
        // above; the longer time-out covers the rest of the download.
        QTRY_COMPARE_WITH_TIMEOUT(FullScreenWindows(), 1, 8000);
        QCOMPARE(PopupHeader(), QString());
        QVERIFY(!FindItem(SideBarOf(shell), "blackout")->isVisible());
    } else if (!popup.isEmpty()) {
        // Turns the row's name into a file name: "video, empty playlist" becomes
        // "video-empty-playlist". The comma goes first; the other way round it would stay, as in
        // "video,-empty-playlist".
        Screenshots(QString(QTest::currentDataTag()).replace(", ", "-").replace(' ', '-'), true);
    }
    QTRY_COMPARE(FullScreenWindows(), window ? 1 : 0);
    if (!window)
        return;
    // The window stands on the screen of the video output; a second click makes no second one.
    QWidget* shown = nullptr;
    // The count above was 1, so the loop finds the window and `shown` is not null below.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<FullScreenWidgetDesktop*>(widget))
            shown = widget;
    }
    QCOMPARE(shown->windowHandle()->screen(), Core::Settings::GetVideoOutput().screen);
    Click(labels[tab]->parentItem());
    // Gives a second window time to appear before the count is taken.
    QTest::qWait(200);
    QCOMPARE(FullScreenWindows(), 1);
    QCOMPARE(PopupHeader(), QString());
}

// A waiting popup closed by the user opens no window when the content arrives.
void PageTest::waitingPopupCancelled()
{
    Core::Settings::SetAutoShowVideoPhoto(false);
    ServedConfiguration configuration = MusicConfiguration({1, 2, 0, true});
    AddVisualContent(configuration);
    // The delay leaves time to open and close the popup before the video is there.
    ShowPage(configuration, {{"v31.mp4", QJsonObject{{"delay_ms", 1500}}}});
    QVERIFY(PlayFirstTrack());
    Click(ItemWithText(Item("contentTabsView"), "Видео")->parentItem());
    QCOMPARE(PopupHeader(), QString("Видео-контент ещё не загружен, подождите, пожалуйста"));
    Click("crossButton");
    QCOMPARE(PopupHeader(), QString());
    // While the popup waits for a video its type is "video", as the tabs test checks; closing it
    // has to clear this along with the header.
    QCOMPARE(Item("fullScreenPopup")->property("type").toString(), QString());
    // First the content has to arrive, since that is the moment at which a waiting popup opens the
    // window; the half second after it gives a wrong window time to show.
    QTRY_VERIFY_WITH_TIMEOUT(!Player()->CurrentState().downloadsInfos[Video].waitingDownload, 5000);
    QTest::qWait(500);
    QCOMPARE(FullScreenWindows(), 0);
}

// With video and photos shown by themselves, a period with video waits in the popup and then
// opens the window; one whose video playlist is empty says so.
void PageTest::autoShow()
{
    // Leaves the setting for automatic showing untouched, unlike the two tests above that turn it
    // off, and so needs it to be on by default.
    ServedConfiguration configuration = MusicConfiguration({1, 2, 3, true});
    AddVisualContent(configuration);
    ShowPage(configuration);
    QVERIFY(WaitForLoad());
    Click("playButton");
    // Only the first 15 characters are compared, because the dots at the end of the waiting text
    // keep changing.
    QTRY_COMPARE(PopupHeader().left(15), QString("Видео-контент е"));
    // The period has photos as well as video, yet one window is expected for both.
    QTRY_COMPARE_WITH_TIMEOUT(FullScreenWindows(), 1, 8000);
    QCOMPARE(PopupHeader(), QString());
    QCOMPARE(Title(), QString("track 1"));
}

void PageTest::localTimeBanner_data()
{
    QTest::addColumn<bool>("signedInNow");
    QTest::newRow("right after signing in") << true;
    QTest::newRow("saved sign-in") << false;
}

// The banner shows right after a sign-in only; "Подробнее" explains and takes it away.
void PageTest::localTimeBanner()
{
    QFETCH(bool, signedInNow);
    ShowPage(MusicConfiguration(), {}, signedInNow);
    QQuickItem* banner = Item("localTimeWarningView");
    // Checked before the load has finished: whether the banner shows depends on the sign-in and
    // not on the configuration.
    QCOMPARE(banner->isVisible(), signedInNow);
    if (!signedInNow)
        return;
    QVERIFY(WaitForLoad());
    Screenshots("local-time-banner");
    Click(ItemWithText(banner, "Подробнее")->parentItem());
    QCOMPARE(PopupHeader(), QString("Почему так важно настроить точное время и временной пояс"));
    QCOMPARE(Item("fullScreenPopup")->property("contentText").toString(),
             QString("Для корректной работы онлайн трансляции и воспроизведения музыки, согласно расписанию, время "
                     "на устройстве должно точно соответствовать текущему времени вашего часового пояса. "));
    QVERIFY(!banner->isVisible());
    Screenshots("local-time-explained", true);
}

void PageTest::pageGone_data()
{
    QTest::addColumn<QString>("callback");
    QTest::newRow("configuration loaded") << "loaded";
    QTest::newRow("configuration load failed") << "failed";
    QTest::newRow("like answered") << "like";
    QTest::newRow("retry succeeded") << "retry";
}

// A reply that comes back after the page has gone with its shell does nothing: no screen, no
// call into the page.
void PageTest::pageGone()
{
    QFETCH(QString, callback);
    // "loaded" and "failed" hold the download back for 1 s, so that its reply is still to come
    // when the page goes. "retry" fails it without a delay, to bring up the error screen first;
    // "like" needs an undisturbed load and sets its fault later.
    QJsonObject faults;
    if (callback == "loaded")
        faults["/playback/configuration_v2"] = QJsonObject{{"delay_ms", 1000}};
    else if (callback == "failed")
        faults["/playback/configuration_v2"] = QJsonObject{{"delay_ms", 1000}, {"status", 500}};
    else if (callback == "retry")
        faults["/playback/configuration_v2"] = QJsonObject{{"status", 500}, {"times", 1}};
    ShowPage(MusicConfiguration(), faults);
    if (callback == "like") {
        QVERIFY(PlayFirstTrack());
        service->SetFaults({{"/likes_dislikes", QJsonObject{{"delay_ms", 1000}}}});
        Click("likeButton");
    }
    // A QPointer turns null when its widget is destroyed, which lets the end of the test check
    // that the retry screen has gone.
    QPointer<LoadingConfigurationErrorWidgetDesktop> retry;
    if (callback == "retry") {
        QTRY_VERIFY(TopAs<LoadingConfigurationErrorWidgetDesktop>());
        retry = TopAs<LoadingConfigurationErrorWidgetDesktop>();
        // Replaces the first fault, so that the retried download succeeds, but only after the page
        // has gone.
        service->SetFaults({{"/playback/configuration_v2", QJsonObject{{"delay_ms", 1000}}}});
        QVERIFY(WaitForRendering(retry));
        Click(FindItem(retry, "retryButton"));
    }
    // In each of the four cases a reply is still outstanding here. Removing the shell and
    // releasing the popped screens destroys the page, and the check that follows confirms it
    // before the reply can come.
    MainWindowDesktop::RemoveWidget(shell);
    ReleasePoppedScreens();
    QVERIFY(!page);
    // Longer than the 1 s by which the replies are delayed, so they arrive within this wait, with
    // no page left to receive them.
    QTest::qWait(1500);
    // A screen that was popped during the wait is destroyed only by this second release; without
    // it the checks below could still find it.
    ReleasePoppedScreens();
    QVERIFY(!retry);
    QCOMPARE(LiveScreens<LoadingConfigurationErrorWidgetDesktop>(), 0);
}
