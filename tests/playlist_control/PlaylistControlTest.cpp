#include "core/content_playing/Player.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/CatalogueFixture.h"
#include "support/EngineMedia.h"
#include "support/EngineSound.h"
#include "support/PlayReports.h"
#include "support/PlayerEvents.h"
#include "support/Screens.h"
#include "support/ServedConfiguration.h"
#include "support/ShellFixture.h"
#include "support/ToneAnalysis.h"
#include "support/ToneFiles.h"
#include "ui/desktop/BaseWidgetDesktop.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/NonskippableDialogWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/PlaylistControlWidgetDesktop.h"
#include "ui/desktop/SignInWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QDir>
#include <QDate>
#include <QPointer>
#include <QQuickItem>
#include <QStackedWidget>
#include <QTime>
#include <QtTest>

#include <memory>

using Core::ContentPlaying::Player;
using Core::DataTypes::Playback::Music;
using UI::Desktop::BaseWidgetDesktop;
using UI::Desktop::MainWindowDesktop;
using UI::Desktop::NonskippableDialogWidgetDesktop;
using UI::Desktop::PlaylistControlWidgetDesktop;
using namespace TestSupport;

namespace {

// The object code as a QString, the type in which ServeObject hands it on with the media of the
// configuration.
const QString kObject = QString::fromStdString(kStandInObjectCode);

// The tones of the tracks: 1 in own playlist 11, 2 in own playlist 12, 3 in stock playlist 21.
const int kTone[] = {0, 330, 440, 660};
// Both the files and the timing checks depend on this length: a switch of playlist must come at
// least 2.5 s after the last start of track 1, and a removal is given 4.5 s to take effect.
constexpr double kTrackSeconds = 3;

// The parts of the day of the playlist settings, with the hour each begins at.
const QList<std::pair<QString, int>> kDayParts = {{"night", 0}, {"morning", 6}, {"day", 12}, {"evening", 18}};

// Keeps the last part whose hour has been reached, so kDayParts must stay sorted by hour. At 14:30
// the hours 0, 6 and 12 pass and 18 does not, which leaves "day"; the entry at hour 0 makes sure
// that some part is found.
QString CurrentPart()
{
    QString current;
    for (const auto& [part, hour] : kDayParts) {
        if (QTime::currentTime().hour() >= hour)
            current = part;
    }
    return current;
}

// The day under which ServeObject files its periods, with two digits for day and month.
QString Today()
{
    return QDate::currentDate().toString("dd.MM.yyyy");
}

// Must name the same folder and file as the tones written in initTestCase, or the served tracks
// would lead to no sound.
QString Source(int track)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/sources/m%1.wav").arg(track);
}

// A missing item gives an empty string, so the comparison in the test fails instead of the test
// crashing on a null item.
QString DialogText(QWidget* dialog, const QString& objectName)
{
    QQuickItem* item = FindItem(dialog, objectName);
    return item ? item->property("text").toString() : QString();
}

} // namespace

// The playlist control screen over the music page of the shell: the requests it sends, its
// dialogs, and the player following the change on the stand-in.
class PlaylistControlTest : public CatalogueFixture {
    Q_OBJECT

private:
    // The object's music as the service sets it up: with the simple settings, playlist 11 plays
    // all day; per part of the day, it plays in the current part and 12 in the others.
    void ServeObject(bool perPart)
    {
        ServedConfiguration configuration(1, service->MediaUrl());
        // Track 3 and playlist 21 are in the media from the start although no period plays them
        // yet; the tests expect 21 in the schedule only after it has been set.
        for (int track = 1; track <= 3; ++track)
            configuration.AddTrack(Music, track, Source(track));
        configuration.AddPlaylist(11, Music, {1});
        configuration.AddPlaylist(12, Music, {2});
        configuration.AddPlaylist(21, Music, {3});
        // Only 11 and 12 reach this helper, so one comparison is enough to pick the name.
        const auto setting = [](int playlist) {
            return QJsonObject{{"playlist_id", playlist}, {"playlist_name", playlist == 11 ? "Утренний джаз" : "Вечерний лаунж"}};
        };
        QJsonObject settings{{"advanced", perPart}};
        if (perPart) {
            for (int i = 0; i < kDayParts.size(); ++i) {
                const auto& [part, hour] = kDayParts[i];
                const int playlist = part == CurrentPart() ? 11 : 12;
                // Each part ends where the next begins, and the last one ends at midnight:
                // "morning" (index 1) runs from 06:00 to 12:00, "evening" (index 3) has no
                // successor and runs from 18:00 to 00:00.
                const int end = i + 1 < kDayParts.size() ? kDayParts[i + 1].second : 0;
                // The hour is padded to two digits, 6 becoming "06:00", which is the hh:mm form
                // ServedMusicNow parses.
                configuration.AddPeriod(Today(), part, QStringLiteral("%1:00").arg(hour, 2, 10, QChar('0')),
                                        QStringLiteral("%1:00").arg(end, 2, 10, QChar('0')), playlist);
                settings[part] = setting(playlist);
            }
        } else {
            // A single period from midnight has already begun at any time of day, so the tests
            // with simple settings do not depend on the clock.
            configuration.AddPeriod(Today(), "day", "00:00", "00:00", 11);
            settings["playlist_id"] = 11;
            settings["playlist_name"] = "Утренний джаз";
        }
        // The object and the media of its configuration are changed in one call, so that the
        // schedule does not name playlists whose tracks are not served.
        ChangeObject(
            [&](QJsonObject& object) {
                object["configuration"] = configuration.Json();
                object["playlists_settings"] = QJsonObject{{"music", settings}};
                // Per part of the day, playlist 12 is set on the object as well.
                QJsonObject playlists = object["playlists"].toObject();
                // Qt's JSON values are copies here, so the changed entry has to be put back level
                // by level: lounge into own, own into playlists, playlists into object. Leaving
                // out one step would lose the change silently.
                QJsonArray own = playlists["music"].toArray();
                // Relies on playlist 12 standing second in the music list of the catalogue;
                // another entry before it would get the mark instead.
                QJsonObject lounge = own[1].toObject();
                lounge["active"] = perPart;
                own[1] = lounge;
                playlists["music"] = own;
                object["playlists"] = playlists;
            },
            configuration.Media(kObject));
    }

    // Playback started with the play button of the now-playing page.
    bool StartPlayback()
    {
        // Without a loaded configuration there is no play button to click, and the test ends at
        // the QVERIFY around this call.
        QQuickItem* play = ConfigurationLoaded();
        if (!play)
            return false;
        // The environment arrives through a callback, and the player is read right after the call.
        // If the callback has not run by then, player is still null and the method reports
        // failure.
        Core::UserEnvironment::GetSignedInEnvironment(
            [this](std::shared_ptr<Core::UserEnvironment> environment) { player = environment->GetContentPlayer(); });
        if (!player)
            return false;
        // The observer is attached before the click, since the first track event could otherwise
        // pass unseen and the wait below would run out.
        events = std::make_unique<PlayerEvents>();
        player->AddObserver(events.get());
        Click(play);
        return events->WaitFor("track music 1 0", 10000);
    }

    // The now-playing page shows the playlist that plays.
    QString ShownPlaylist()
    {
        // Page 0 of the shell's stack is the now-playing page, which can be read without being the
        // page on top.
        QQuickItem* name = FindItem(PageStack(shell)->widget(0), "playlistName");
        return name ? name->property("text").toString() : QString();
    }

    // The details of the playlist on the music page, in the stock tab or the own one.
    BaseWidgetDesktop* ShowDetails(const QString& name, bool stock)
    {
        // Returns the page only once the details are displayed, and null when any step before that
        // fails, so a caller needs a single check.
        BaseWidgetDesktop* page = OpenPage("Музыка");
        if (!page || !WaitForState(page, "display"))
            return nullptr;
        if (stock) {
            QQuickItem* tabs = FindItem(page, "tabs");
            // Two tabs share the width, so a point at three quarters of it lies in the middle of
            // the right one, the stock tab.
            ClickAt(tabs, QPointF(tabs->width() * 0.75, tabs->height() / 2));
            // The stock tab loads a list of its own, and its tiles can be clicked only after the
            // page displays it.
            if (!WaitForState(page, "display"))
                return nullptr;
        }
        ClickTile(page, name);
        return WaitForState(page, "displayDetails") ? page : nullptr;
    }

    // The control screen opened from the details.
    PlaylistControlWidgetDesktop* OpenControl(BaseWidgetDesktop* page)
    {
        // Null when the click brought up no control screen or the screen did not render.
        Click(FindItem(page, "setButton"));
        auto* control = TopAs<PlaylistControlWidgetDesktop>();
        return control && WaitForRendering(control) ? control : nullptr;
    }

    // Confirms and waits for the dialog that ends it.
    NonskippableDialogWidgetDesktop* Confirm(PlaylistControlWidgetDesktop* control)
    {
        // Success and failure both end in a dialog of the same type, so a result other than null
        // says only that the request has ended. Callers must read the header, "Готово" or
        // "Ошибка", to know how.
        Click(FindItem(control, "confirmButton"));
        if (!QTest::qWaitFor([this] { return TopAs<NonskippableDialogWidgetDesktop>() != nullptr; }, 8000))
            return nullptr;
        auto* dialog = TopAs<NonskippableDialogWidgetDesktop>();
        return WaitForRendering(dialog) ? dialog : nullptr;
    }

    // The control screen of stock playlist 21, confirmed, while the service delays its answer to
    // the set request; null when it is not busy.
    PlaylistControlWidgetDesktop* ControlWaitingForTheSetRequest()
    {
        ServeObject(false);
        Start();
        BaseWidgetDesktop* page = ShowDetails("Хиты недели", true);
        PlaylistControlWidgetDesktop* control = page ? OpenControl(page) : nullptr;
        if (!control)
            return nullptr;
        // Set as late as possible and for one request only, so the 800 ms fall on the confirmation
        // below and leave a window in which the screen is busy.
        service->SetFaults({{"/activate", QJsonObject{{"delay_ms", 800}, {"times", 1}}}});
        service->ClearRequests();
        Click(FindItem(control, "confirmButton"));
        // The throbber shows that the request is still running; a test based on a screen already
        // finished would prove nothing.
        return Shown(control, "fullScreenThrobber") ? control : nullptr;
    }

    // The dialog is gone after this call, so its pointer must not be used again; tests that
    // confirm twice take a new one from Confirm.
    void PressOk(NonskippableDialogWidgetDesktop* dialog)
    {
        Click(FindItem(dialog, "okButton"));
        ReleasePoppedScreens();
    }

    // The music playlist of the served period that plays now, found by the starts of the periods.
    int ServedMusicNow() const
    {
        // Each period that has begun overwrites the one before, so periods must come in order of
        // their start. With the settings per part at 14:30, 00:00 and 06:00 give 12, 12:00 gives
        // 11 and 18:00 is skipped, hence 11. The date and the end time are not looked at, which is
        // enough for the single day ServeObject adds. The result is -1 when no period has begun,
        // apart from the 0 the tests expect after a removal.
        const QJsonObject configuration = Catalogue()["configuration"].toObject();
        int playing = -1;
        for (const QJsonValue day : configuration["schedule"].toArray()) {
            for (const QJsonValue period : day["periods"].toArray()) {
                if (QTime::fromString(period["start_time_str"].toString(), "hh:mm") <= QTime::currentTime())
                    playing = period["music_playlist_id"].toInt();
            }
        }
        return playing;
    }

    // The track names of the now-playing page's list.
    QStringList NowPlayingRows()
    {
        // Read from the items of the page itself, so it shows what the user sees and not what the
        // player holds.
        QStringList rows;
        for (QQuickItem* row : FindItems(PageStack(shell)->widget(0), "musicTrackRow"))
            rows << RowTitle(row);
        return rows;
    }

    // A successful change is followed by the version and then the configuration. Tests compare the
    // whole list, so an extra, missing or reordered request fails them.
    static QStringList ChangeRequests(const QString& change)
    {
        return {change, "GET shop-1/playback/version", "GET shop-1/playback/configuration_v2"};
    }

    // Null in tests that do not start playback, which is how cleanup knows whether there is a
    // player to stop.
    std::shared_ptr<Player> player;
    // The player is given a raw pointer to this observer, so it must be removed from the player
    // before it is destroyed.
    std::unique_ptr<PlayerEvents> events;
    // Created once for all tests and kept between them; init directs the output of each test to
    // its sink.
    std::unique_ptr<EngineSound> sound;

private slots:
    // Runs once before all tests. The setup of the base class happens only because it is called
    // here.
    void initTestCase()
    {
        CatalogueFixture::initTestCase();
        QDir().mkpath(QCoreApplication::applicationDirPath() + "/sources");
        // Starts at 1 because entry 0 of kTone only fills the place before track 1. A tone that
        // cannot be written stops the run here, before a test could mistake a missing file for
        // silence.
        for (int track = 1; track <= 3; ++track)
            QVERIFY(!ToneFiles::Tone(QCoreApplication::applicationDirPath() + "/sources",
                                     QStringLiteral("m%1.wav").arg(track), kTrackSeconds, kTone[track])
                         .isEmpty());
        sound = std::make_unique<EngineSound>();
        QVERIFY(sound->IsReady());
    }

    // Start is left to the tests, because each has to serve its own object before the shell loads
    // it.
    void init()
    {
        ShellFixture::init();
        QVERIFY(UseAudioOutput(sound->SinkName()));
    }

    // Qt Test calls this after a failed test as well, so it must cope with playback that never
    // started. The observer goes while it still exists, then the player stops and is let go, and
    // only then is the shell taken down.
    void cleanup()
    {
        if (player) {
            player->RemoveObserver(events.get());
            player->Stop(true);
        }
        player.reset();
        events.reset();
        ShellFixture::cleanup();
    }

    // All four combinations are covered. Setting uses stock playlist 21, which no period plays
    // yet, and removal uses own playlist 11, which plays now.
    void setAndRemove_data()
    {
        QTest::addColumn<bool>("perPart");
        QTest::addColumn<bool>("removal");
        QTest::newRow("set, simple settings") << false << false;
        QTest::newRow("set, per part of the day") << true << false;
        QTest::newRow("remove, simple settings") << false << true;
        QTest::newRow("remove, per part of the day") << true << true;
    }

    // The change, then the configuration; OK lands on the page reloaded with the playlist marked
    // as the service now has it, and the player follows after the current track.
    void setAndRemove()
    {
        QFETCH(bool, perPart);
        QFETCH(bool, removal);
        const QString name = removal ? "Утренний джаз" : "Хиты недели";
        const QString tag = QString(removal ? "remove" : "set") + (perPart ? "-per-part" : "");
        ServeObject(perPart);
        Start();
        // Playback comes first, so that the change meets a running track and the switch at its end
        // can be observed.
        QVERIFY(StartPlayback());
        QVERIFY(sound->WaitForSound());

        // A playlist to remove is found in the own tab, one to set in the stock tab, hence the
        // negation.
        BaseWidgetDesktop* page = ShowDetails(name, !removal);
        QVERIFY(page);
        QCOMPARE(Text(page, "setButton"), removal ? QString("Снять с объекта") : QString("Установить на объект"));
        PlaylistControlWidgetDesktop* control = OpenControl(page);
        QVERIFY(control);
        QCOMPARE(Text(control, "playlistNameText"), name);
        QCOMPARE(Text(control, "messageText"), removal ? QString("Убрать плейлист с объекта воспроизведения?")
                                                       : QString("Установить плейлист в качестве активного на объект воспроизведения?"));
        QCOMPARE(Text(control, "confirmButton"), removal ? QString("Снять") : QString("Выбрать"));
        QCOMPARE(FindItem(control, "cover")->property("source").toString(),
                 removal ? service->MediaUrl() + "cover-11" : QString());
        if (!perPart)
            Screenshots("control-" + tag);

        service->ClearRequests();
        // Events carry times, and this mark lets the checks below leave out whatever the player
        // reported before the confirmation.
        const qint64 confirmed = events->ElapsedMs();
        NonskippableDialogWidgetDesktop* dialog = Confirm(control);
        QVERIFY(dialog);
        QCOMPARE(DialogText(dialog, "headerText"), QString("Готово"));
        // Compared exactly, down to the two spaces in the text for the removal.
        QCOMPARE(DialogText(dialog, "subtitleText"), removal ? QString("Плейлист снят с  объекта воспроизведения!")
                                                             : QString("Плейлист установлен на объекте воспроизведения!"));
        // The section in the path differs too: an own playlist is addressed under music, a stock
        // one under stock_music.
        const QString change = removal ? "POST shop-1/playlists/music/11/deactivate"
                                       : "POST shop-1/playlists/stock_music/21/activate";
        QCOMPARE(CatalogueRequests(), ChangeRequests(change));
        // The path alone says what to change, so the request carries no body.
        QCOMPARE(service->RequestsTo(removal ? "/deactivate" : "/activate")[0].body, QByteArray());
        // The change has to show in the served schedule, not only in the dialog; 0 means that no
        // music is set for the current period.
        QCOMPARE(ServedMusicNow(), removal ? 0 : 21);
        if (!perPart)
            Screenshots("control-" + tag + "-done");

        PressOk(dialog);
        // One OK closes both the dialog and the control screen beneath it.
        QCOMPARE(Top(), shell);
        QVERIFY(WaitForState(page, "display"));
        // The tab from which the screen was opened stays open, so it is its list that is loaded
        // again.
        QCOMPARE(CatalogueRequests().last(), removal ? QString("GET shop-1/playlists/music")
                                                     : QString("GET shop-1/playlists/stock_music"));
        QCOMPARE(TileMarked(Tile(page, name)), !removal);
        // With settings per part, ServeObject marks playlist 12 as well, and taking 11 off the
        // object must leave that mark alone.
        if (removal && perPart)
            QVERIFY(TileMarked(Tile(page, "Вечерний лаунж")));
        if (!perPart)
            Screenshots("control-" + tag + "-page");

        // The current track plays to its end; then the new playlist, or none.
        if (!removal) {
            QVERIFY(events->WaitFor("track music 3 0", 10000, confirmed));
            // Playlist 11 has a single track that starts over and over, so the loop below looks
            // for its last start before track 3. If track 1 last began at 6000 ms and track 3 at
            // 9000 ms, the 3000 ms between them pass the limit of 2500; a switch in mid-track at
            // 7200 ms would give 1200 and fail.
            const qint64 started = events->TimeOf("track music 3 0", confirmed);
            qint64 before = -1;
            for (const auto& event : events->events) {
                if (event.text.startsWith("track music 1") && event.atMs < started)
                    before = event.atMs;
            }
            QVERIFY2(started - before >= (kTrackSeconds - 0.5) * 1000, qPrintable(events->Texts().join(", ")));
            QCOMPARE(player->CurrentState().playbackStates[Music].playlistName, std::string("playlist 21"));
            ClickSideBar(shell, "Плеер");
            QTRY_COMPARE(ShownPlaylist(), QString("playlist 21"));
            QCOMPARE(NowPlayingRows(), QStringList{"track 3"});
            Screenshots("control-" + tag + "-now-playing");
            // The sink hands the sound on about a second late.
            const ToneAnalysis heard(sound->Record(3000), EngineSound::SampleRate());
            QVERIFY(heard.FirstAbove(kTone[3], -50) >= 0);
            // The search begins 1.5 s into the record, because the end of track 1 can still arrive
            // from the sink in the first second.
            QCOMPARE(heard.FirstAbove(kTone[1], -80, 1.5), -1.0);
            return;
        }
        // Wherever track 1 stood at the confirmation, it has ended after its full 3 s, and 1.5 s
        // more let the sink run dry.
        QTest::qWait(int(kTrackSeconds * 1000) + 1500);
        // Remembered now and compared at the end, so that a track started during the silence check
        // or the recording is noticed even if it is not heard.
        const QStringList started = events->TextsStartingWith("track music");
        QVERIFY(sound->WaitForSilence());
        const ToneAnalysis heard(sound->Record(1500), EngineSound::SampleRate());
        QCOMPARE(heard.FirstAbove(kTone[1], -80), -1.0);
        QCOMPARE(events->TextsStartingWith("track music"), started);
    }

    // Each error returns to the control screen, ready for another confirmation.
    void errors_data()
    {
        // Every fault applies once only, so the first confirmation fails and the second one in the
        // same test succeeds.
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("text");
        QTest::newRow("no current period") << QJsonObject{{"api_error", 404007}, {"times", 1}}
                                           << QString::fromStdString(
                                                  "Текущий период воспроизведения не найден.\n"
                                                  "Войдите в личный кабинет для создания или изменения расписания\n"
                                                  + kSupportLanding + "\n");
        QTest::newRow("control forbidden") << QJsonObject{{"api_error", 403001}, {"times", 1}}
                                           << "Управление из плеера запрещено";
        QTest::newRow("no connection") << QJsonObject{{"drop_after", 0}, {"times", 1}} << "Отсутствует связь с сервером";
    }

    void errors()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, text);
        ServeObject(false);
        Start();
        BaseWidgetDesktop* page = ShowDetails("Хиты недели", true);
        QVERIFY(page);
        PlaylistControlWidgetDesktop* control = OpenControl(page);
        QVERIFY(control);
        // The fault matches the set request alone, so the pages opened before are loaded normally.
        service->SetFaults({{"/activate", fault}});
        service->ClearRequests();
        NonskippableDialogWidgetDesktop* dialog = Confirm(control);
        QVERIFY(dialog);
        QCOMPARE(DialogText(dialog, "headerText"), QString("Ошибка"));
        QCOMPARE(DialogText(dialog, "subtitleText"), text);
        // A refused change ends the sequence: neither the version nor the configuration is asked
        // for.
        QCOMPARE(CatalogueRequests(), QStringList{"POST shop-1/playlists/stock_music/21/activate"});
        // The row name becomes part of a file name, so its spaces are replaced.
        Screenshots("control-error-" + QString(QTest::currentDataTag()).replace(' ', '-'));

        PressOk(dialog);
        // The same screen is on top again, so control remains valid for the second confirmation.
        QCOMPARE(Top(), control);
        QVERIFY(!Shown(control, "fullScreenThrobber"));
        QCOMPARE(Text(control, "confirmButton"), QString("Выбрать"));
        service->ClearRequests();
        dialog = Confirm(control);
        QVERIFY(dialog);
        QCOMPARE(DialogText(dialog, "headerText"), QString("Готово"));
        // After a refused change the retry sends the change itself again, followed by the full
        // sequence.
        QCOMPARE(CatalogueRequests(), ChangeRequests("POST shop-1/playlists/stock_music/21/activate"));
    }

    // The server took the change and only the configuration failed: the next confirmation loads
    // the configuration only, and does not undo the change.
    void configurationFailureRepeatsTheLoadOnly_data()
    {
        QTest::addColumn<bool>("removal");
        QTest::newRow("set") << false;
        QTest::newRow("remove") << true;
    }

    void configurationFailureRepeatsTheLoadOnly()
    {
        QFETCH(bool, removal);
        const QString name = removal ? "Утренний джаз" : "Хиты недели";
        ServeObject(false);
        Start();
        QVERIFY(StartPlayback());
        BaseWidgetDesktop* page = ShowDetails(name, !removal);
        QVERIFY(page);
        PlaylistControlWidgetDesktop* control = OpenControl(page);
        QVERIFY(control);
        // Set only after Start and StartPlayback, which need the configuration themselves; set
        // earlier, the single fault would be spent on that first load.
        service->SetFaults({{"/configuration_v2", QJsonObject{{"drop_after", 0}, {"times", 1}}}});
        service->ClearRequests();
        NonskippableDialogWidgetDesktop* dialog = Confirm(control);
        QVERIFY(dialog);
        QCOMPARE(DialogText(dialog, "subtitleText"), QString("Отсутствует связь с сервером"));
        const QString change = removal ? "POST shop-1/playlists/music/11/deactivate"
                                       : "POST shop-1/playlists/stock_music/21/activate";
        // The change and the version got through, so the failure lies in the last request of the
        // three.
        QCOMPARE(CatalogueRequests(), ChangeRequests(change));

        PressOk(dialog);
        QCOMPARE(Top(), control);
        // The button keeps its first meaning although the service has already made the change.
        // Were it turned round, the next confirmation would undo it.
        QCOMPARE(Text(control, "confirmButton"), removal ? QString("Снять") : QString("Выбрать"));
        service->ClearRequests();
        dialog = Confirm(control);
        QVERIFY(dialog);
        QCOMPARE(DialogText(dialog, "headerText"), QString("Готово"));
        QCOMPARE(DialogText(dialog, "subtitleText"), removal ? QString("Плейлист снят с  объекта воспроизведения!")
                                                             : QString("Плейлист установлен на объекте воспроизведения!"));
        // No POST may appear here, since the service already holds the change.
        QCOMPARE(CatalogueRequests(), (QStringList{"GET shop-1/playback/version", "GET shop-1/playback/configuration_v2"}));
        QCOMPARE(ServedMusicNow(), removal ? 0 : 21);
        PressOk(dialog);
        QVERIFY(WaitForState(page, "display"));
        QCOMPARE(TileMarked(Tile(page, name)), !removal);
    }

    // A control screen released while its request runs (the account-error dialogs end at the
    // sign-in screen) does nothing with the reply.
    void releasedScreenIgnoresTheReply()
    {
        // A QPointer turns null when the widget is deleted, which is how the test sees that the
        // screen is really gone.
        QPointer<PlaylistControlWidgetDesktop> control = ControlWaitingForTheSetRequest();
        QVERIFY(control);
        // The request must have reached the service before the screen goes, or there would be no
        // reply to ignore.
        QTRY_COMPARE(service->RequestsTo("/activate").size(), size_t(1));
        MainWindowDesktop::PopAllWidgetsAndShowIntro();
        ReleasePoppedScreens();
        QVERIFY(!control);
        // Longer than the 800 ms delay, so the reply has come in before the checks. A screen that
        // still acted on it would ask for the version or put a dialog on the sign-in screen.
        QTest::qWait(1300);
        QCOMPARE(Stack()->count(), 1);
        QVERIFY(TopAs<UI::Desktop::SignInWidgetDesktop>());
        QCOMPARE(service->RequestsTo("/activate").size(), size_t(1));
        QVERIFY(service->RequestsTo("/version").empty());
        QVERIFY(service->RequestsTo("/configuration_v2").empty());
    }

    // The throbber takes the clicks, but a focused button still takes its key: while the request
    // runs, neither a second confirmation nor a cancel happens, and the request ends in its dialog.
    void keysDuringTheRequestDoNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("confirm") << "confirmButton";
        QTest::newRow("Отменить") << "cancelButton";
    }

    void keysDuringTheRequestDoNothing()
    {
        QFETCH(QString, button);
        PlaylistControlWidgetDesktop* control = ControlWaitingForTheSetRequest();
        QVERIFY(control);
        // The key goes straight to the item, past the throbber that covers it.
        PressKey(FindItem(control, button), Qt::Key_Space);
        // Had the key cancelled the screen, it would be deleted here and the check of the top
        // screen would fail.
        ReleasePoppedScreens();
        QCOMPARE(Top(), control);
        QVERIFY(QTest::qWaitFor([this] { return TopAs<NonskippableDialogWidgetDesktop>() != nullptr; }, 8000));
        QCOMPARE(DialogText(TopAs<NonskippableDialogWidgetDesktop>(), "headerText"), QString("Готово"));
        // Gives a wrongly sent second request time to arrive before the list is compared.
        QTest::qWait(300);
        QCOMPARE(CatalogueRequests(), ChangeRequests("POST shop-1/playlists/stock_music/21/activate"));
    }

    // Cancel, by the cross or the button, sends nothing and the page below loads its list.
    void cancel_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("cross") << "backButton";
        QTest::newRow("Отменить") << "cancelButton";
    }

    void cancel()
    {
        QFETCH(QString, button);
        ServeObject(false);
        Start();
        // Playlist 12 is not active with the simple settings, so a confirmation would send a set
        // request; its absence below is what shows the cancel.
        BaseWidgetDesktop* page = ShowDetails("Вечерний лаунж", false);
        QVERIFY(page);
        PlaylistControlWidgetDesktop* control = OpenControl(page);
        QVERIFY(control);
        service->ClearRequests();
        Click(FindItem(control, button));
        ReleasePoppedScreens();
        QCOMPARE(Top(), shell);
        QVERIFY(WaitForState(page, "display"));
        // The full list is compared, so this one entry proves both that nothing was changed and
        // that the page loaded its list exactly once.
        QCOMPARE(CatalogueRequests(), QStringList{"GET shop-1/playlists/music"});
    }
};

// The application object must exist before the UI kit and any widget. GetInstance is called only
// to create the kit, and the value returned by qExec becomes the exit code, which is not zero when
// a test fails.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion("3.13");
    UI::UiKit::GetInstance();
    PlaylistControlTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PlaylistControlTest.moc"
