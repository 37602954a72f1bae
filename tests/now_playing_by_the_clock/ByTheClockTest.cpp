#include "ByTheClockTest.h"

#include "core/content_playing/Player.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/PlayerEvents.h"
#include "support/Screens.h"
#include "support/SelfProbe.h"
#include "ui/desktop/NonskippableDialogWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

using Core::DataTypes::Playback::Ads;
using Core::DataTypes::Playback::Music;
using namespace TestSupport;

namespace {

// What the player tells of next, however long a loaded machine takes for it.
const int kNextEventWithinMs = 30000;

// What the page shows at one moment.
struct Shown {
    qint64 atMs;
    QString title;
    QString subtitle;
    QString elapsed;
    QString duration;
    int selectedRow;
};

} // namespace

void ByTheClockTest::initTestCase()
{
    QVERIFY(NowPlayingFixture::MakeSources());
}

void ByTheClockTest::probes_data()
{
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("clock");
    QTest::newRow("crossfade and advertising") << "crossfadeAndAdvertising" << "2026-03-05 10:00:25";
    QTest::newRow("unscheduled period after a scheduled one") << "unscheduledPeriodAfterScheduled"
                                                               << "2026-03-05 10:00:35";
    QTest::newRow("no current period until the next starts") << "noCurrentPeriodUntilTheNextStarts"
                                                             << "2026-03-05 10:00:30";
}

void ByTheClockTest::probes()
{
    QFETCH(QString, probe);
    QFETCH(QString, clock);
    const ProbeRun run = RunProbeFrom(probe, clock, 1, false, QStringLiteral("Europe/Moscow"), 150);
    QVERIFY2(run.exitCode == 0, run.output + run.errors);
}

// Music with crossfade until the interrupting block of 10:01 plays an audio and then a video
// advertisement, then music again. At every start the page shows the new track at once, never
// the one before again; its times follow; an advertisement keeps the list's selection, the video
// one opens the window, which goes when music is back.
void ByTheClockProbes::crossfadeAndAdvertising()
{
    Core::Settings::SetUseCrossfade(true);
    Core::Settings::SetCrossfadeIntervalSeconds(3);
    ServedConfiguration configuration = MusicConfiguration();
    configuration.AddTrack(Ads, 21, Source("a21.wav"));
    configuration.AddTrack(Ads, 22, Source("a22.mp4"));
    configuration.AddAdBlock("block", "10:01", true, {21, 22}, Today());
    ShowPage(configuration);
    QVERIFY(WaitForLoad());
    PlayerEvents events;
    const auto player = Player();
    player->AddObserver(&events);
    const auto detach = qScopeGuard([&] { player->RemoveObserver(&events); });
    // Told after the page: what the page shows once it has heard of a start.
    QStringList atStarts;
    events.reaction = [&](const QString& text) {
        if (text.startsWith("track "))
            atStarts << text + ": " + Title() + " / " + Subtitle() + " / row " + QString::number(SelectedRow());
    };
    std::vector<Shown> shown;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, this, [&] {
        shown.push_back({events.ElapsedMs(), Title(), Subtitle(), Elapsed(), Duration(), SelectedRow()});
    });
    sampler.start(100);
    Click("playButton");

    QVERIFY(events.WaitFor("track clip 21 0", 40000));
    QCOMPARE(Sounding(), kAdFrequency);
    QCOMPARE(FullScreenWindows(), 0);
    Screenshots("advertisement");
    QVERIFY(events.WaitFor("track clip 22 0", kNextEventWithinMs));
    QTRY_COMPARE(FullScreenWindows(), 1);
    const qint64 videoAd = events.TimeOf("track clip 22 0");
    // Music goes on with the track that the block interrupted.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return events.events.back().atMs > videoAd && events.events.back().text.startsWith("track music")
                         && events.events.back().text.endsWith(" 1");
                 },
                 kNextEventWithinMs),
             qPrintable(events.Texts().join(", ")));
    QTRY_COMPARE(FullScreenWindows(), 0);
    QTest::qWait(2000);
    sampler.stop();

    std::vector<PlayerEvents::Event> starts;
    for (const PlayerEvents::Event& event : events.events) {
        if (event.text.startsWith("track "))
            starts.push_back(event);
    }
    QVERIFY2(starts.size() >= 6, qPrintable(events.Texts().join(", ")));
    int lastMusicRow = -1;
    for (size_t i = 0; i < starts.size(); ++i) {
        const QStringList parts = starts[i].text.split(' ');
        const bool ad = parts[1] == "clip";
        if (!ad)
            lastMusicRow = parts[2].toInt() - 1;
        const QString expected = starts[i].text + ": track " + parts[2] + " / " + (ad ? "Рекламный ролик" : "")
            + " / row " + QString::number(lastMusicRow);
        QCOMPARE(atStarts[int(i)], expected);
    }
    // Between two starts the title stays that of the later one; its whole duration shows within a
    // second and a half of its start (crossfade cuts music at about 3.5 s).
    for (size_t i = 0; i < starts.size(); ++i) {
        const qint64 from = starts[i].atMs;
        const qint64 to = i + 1 < starts.size() ? starts[i + 1].atMs : events.ElapsedMs();
        const QStringList parts = starts[i].text.split(' ');
        const bool ad = parts[1] == "clip";
        const QString duration = parts[2] == "21" ? "00:03" : parts[2] == "22" ? "00:04" : "00:06";
        bool durationShown = false;
        for (const Shown& moment : shown) {
            if (moment.atMs <= from + 50 || moment.atMs >= to - 50)
                continue;
            QVERIFY2(moment.title == "track " + parts[2],
                     qPrintable(QString("%1 at %2 ms: %3").arg(starts[i].text).arg(moment.atMs).arg(moment.title)));
            QCOMPARE(moment.subtitle, QString(ad ? "Рекламный ролик" : ""));
            durationShown = durationShown || (moment.duration == duration && moment.atMs < from + 1500);
        }
        QVERIFY2(durationShown || to - from < 1500, qPrintable(starts[i].text + " without its duration " + duration));
    }
}

// At 10:01 a period of no schedule follows: the list of the period before goes, the panel says
// that no schedule is set and offers the personal account's address.
void ByTheClockProbes::unscheduledPeriodAfterScheduled()
{
    ServedConfiguration configuration = MusicTracks();
    configuration.AddPeriod(Today(), "A", "10:00", "10:01", {1, 0, 0, true});
    configuration.AddPeriod(Today(), "B", "10:01", "10:05", {1, 0, 0, false});
    ShowPage(configuration);
    QVERIFY(PlayFirstTrack());
    QTRY_COMPARE(Rows().size(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(Title(), QString("Расписание не установлено"), 30000);
    QCOMPARE(Rows().size(), 0);
    QCOMPARE(Item("playlistName")->property("text").toString(), QString());
    QCOMPARE(Notice(), QString("На текущий временной интервал расписание не установлено.\n"
                               "Редактирование расписания возможно в личном кабинете:"));
    QVERIFY(Item("linkButton")->isVisible());
    QVERIFY(Player()->CurrentState().playingNow);
}

// Play is pressed before the only period begins: a dialog says that no period is current, and the
// player, never stopped, plays the period when it begins. The timed check finds a new
// configuration meanwhile and the player starts over and reports again: the dialog stays the only
// one.
void ByTheClockProbes::noCurrentPeriodUntilTheNextStarts()
{
    using UI::Desktop::NonskippableDialogWidgetDesktop;
    ShowPage(MusicTracks());
    QVERIFY(WaitForLoad());
    // However long the start took, the period begins at the first full minute at least ten
    // seconds ahead.
    const QTime now = QTime::currentTime();
    const QTime begin = QTime(now.hour(), now.minute()).addSecs(now.second() < 50 ? 60 : 120);
    ServedConfiguration configuration = MusicTracks();
    configuration.AddPeriod(Today(), "A", begin.toString("hh:mm"), "23:00", 1);
    const auto serveVersion = [&](int version) {
        QJsonObject json = configuration.Json();
        json["version"] = version;
        service->SetState(
            StateServing(json, configuration.Media(QString::fromStdString(kStandInObjectCode)), ServiceState()));
        bool loaded = false;
        Core::UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<Core::UserEnvironment> environment) {
            environment->LoadPlaybackConfiguration([&](bool updated, std::string) { loaded = updated; }, {});
        });
        return QTest::qWaitFor([&] { return loaded; });
    };
    QVERIFY(serveVersion(2));
    PlayerEvents events;
    const auto player = Player();
    player->AddObserver(&events);
    const auto detach = qScopeGuard([&] { player->RemoveObserver(&events); });
    const auto dialogs = [this] { return window->findChildren<NonskippableDialogWidgetDesktop*>().size(); };
    Click("playButton");
    QVERIFY(events.WaitFor("not found", kNextEventWithinMs));
    QPointer<NonskippableDialogWidgetDesktop> dialog = TopAs<NonskippableDialogWidgetDesktop>();
    QVERIFY(dialog);
    QCOMPARE(FindItem(dialog, "headerText")->property("text").toString(), QString("Ошибка"));
    QCOMPARE(FindItem(dialog, "subtitleText")->property("text").toString(),
             QString("Текущий период расписания не найден. Убедитесь в правильности установки времени на Вашем "
                     "устройстве."));

    QVERIFY(serveVersion(3));
    QCOMPARE(events.TextsStartingWith("not found").size(), 2);
    QCOMPARE(dialogs(), 1);
    QCOMPARE(Top(), dialog.data());

    QVERIFY2(events.WaitFor("track music 1 0", 80000), qPrintable(events.Texts().join(", ")));
    QCOMPARE(events.WallClockOf("track music 1 0").time().toString("hh:mm"), begin.toString("hh:mm"));
    QTRY_COMPARE_WITH_TIMEOUT(Sounding(), kMusicFrequencies[0], 10000);
    for (const auto& state : events.states)
        QVERIFY(state.playingNow);
    QCOMPARE(dialogs(), 1);
    Click(FindItem(dialog, "okButton"));
    QCOMPARE(Top(), shell.data());
    // The page under the dialog was not drawn on; it shows what plays as soon as it is seen.
    QCOMPARE(Title(), QString("track 1"));
}
