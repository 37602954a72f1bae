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
    QVERIFY(PageFixture::MakeSources());
}

void ByTheClockTest::probes_data()
{
    QTest::addColumn<QString>("probe");
    QTest::newRow("crossfade and advertising") << "crossfadeAndAdvertising";
    QTest::newRow("unscheduled period after a scheduled one") << "unscheduledPeriodAfterScheduled";
    QTest::newRow("no current period until the next starts") << "noCurrentPeriodUntilTheNextStarts";
}

void ByTheClockTest::probes()
{
    QFETCH(QString, probe);
    const ProbeRun run = RunProbeOnClockFile(probe, "2026-03-05 10:00:00", 150);
    QVERIFY2(run.exitCode == 0, run.output + run.errors);
}

void ByTheClockProbes::SetClockTo(const QTime& time)
{
    const QDateTime moment(QDate::currentDate(), time);
    QVERIFY(MoveProbeClock(int(QDateTime::currentDateTime().secsTo(moment))));
    QTRY_VERIFY(qAbs(QDateTime::currentDateTime().secsTo(moment)) < 2);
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
    SetClockTo(QTime(10, 0, 40));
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
    QVERIFY(events.WaitFor("track clip 22 0", 6000));
    QTRY_COMPARE(FullScreenWindows(), 1);
    const qint64 videoAd = events.TimeOf("track clip 22 0");
    // Music goes on with the track that the block interrupted.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return events.events.back().atMs > videoAd && events.events.back().text.startsWith("track music")
                         && events.events.back().text.endsWith(" 1");
                 },
                 8000),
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
    QVERIFY(WaitForLoad());
    SetClockTo(QTime(10, 0, 48));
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

// Play is pressed before the only period of 10:01 begins: a dialog says that no period is current, and the player, never stopped, plays the period when it
// begins. The timed check finds a new configuration meanwhile and the player starts over and
// reports again: the dialog stays the only one.
void ByTheClockProbes::noCurrentPeriodUntilTheNextStarts()
{
    using UI::Desktop::NonskippableDialogWidgetDesktop;
    ServedConfiguration configuration = MusicTracks();
    configuration.AddPeriod(Today(), "A", "10:01", "10:05", 1);
    ShowPage(configuration);
    QVERIFY(WaitForLoad());
    SetClockTo(QTime(10, 0, 50));
    PlayerEvents events;
    const auto player = Player();
    player->AddObserver(&events);
    const auto detach = qScopeGuard([&] { player->RemoveObserver(&events); });
    const auto dialogs = [this] { return window->findChildren<NonskippableDialogWidgetDesktop*>().size(); };
    Click("playButton");
    QVERIFY(events.WaitFor("not found", 3000));
    QPointer<NonskippableDialogWidgetDesktop> dialog = TopAs<NonskippableDialogWidgetDesktop>();
    QVERIFY(dialog);
    QCOMPARE(FindItem(dialog, "headerText")->property("text").toString(), QString("Ошибка"));
    QCOMPARE(FindItem(dialog, "subtitleText")->property("text").toString(),
             QString("Текущий период расписания не найден. Убедитесь в правильности установки времени на Вашем "
                     "устройстве."));

    QJsonObject changed = configuration.Json();
    changed["version"] = 2;
    service->SetState(StateServing(changed, configuration.Media(QString::fromStdString(kStandInObjectCode)),
                                   ServiceState()));
    bool loaded = false;
    Core::UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<Core::UserEnvironment> environment) {
        environment->LoadPlaybackConfiguration([&](bool updated, std::string) { loaded = updated; }, {});
    });
    QTRY_VERIFY(loaded);
    QCOMPARE(events.TextsStartingWith("not found").size(), 2);
    QCOMPARE(dialogs(), 1);
    QCOMPARE(Top(), dialog.data());

    QVERIFY2(events.WaitFor("track music 1 0", 20000), qPrintable(events.Texts().join(", ")));
    QCOMPARE(events.WallClockOf("track music 1 0").time().toString("hh:mm"), QString("10:01"));
    QTRY_COMPARE(Title(), QString("track 1"));
    QTRY_COMPARE_WITH_TIMEOUT(Sounding(), kMusicFrequencies[0], 10000);
    for (const auto& state : events.states)
        QVERIFY(state.playingNow);
    QCOMPARE(dialogs(), 1);
    Click(FindItem(dialog, "okButton"));
    QCOMPARE(Top(), shell.data());
}
