#include "core/database/DbManager.h"
#include "core/settings/Settings.h"
#include "support/DemoService.h"
#include "support/EngineMedia.h"
#include "support/PlayReports.h"
#include "support/PlayerProgram.h"
#include "support/PrivateSink.h"
#include "support/XDisplay.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using namespace TestSupport;

namespace {

// SOAK_MINUTES sets the length of the run (an hour, say); the soak is ten minutes.
const int kSoakMs = (qEnvironmentVariableIsSet("SOAK_MINUTES") ? qEnvironmentVariableIntValue("SOAK_MINUTES") : 10)
    * 60 * 1000;
// Every kind of period has played once by then.
const int kWarmUpMs = 2 * 60 * 1000;
const int kSampleEveryMs = 5 * 1000;
const int kChunkMs = 200;
const qint64 kMaxGrowthKb = 5 * 1024;
const qint64 kMaxSilenceMs = 2000;
// Around a period change the old period's sound ends and the new one's starts.
const qint64 kPeriodChangeBeforeMs = 1000;
const qint64 kPeriodChangeAfterMs = 8000;
const int kCrossfadeSeconds = 3;
const int kMusicHoldMs = 3000;
// A clip that a period change stops this soon after its start may not have played at all.
const qint64 kClipCutWithinMs = 2000;
const QString kTitle = "ЛИРАНО";

QString AppDir()
{
    return QCoreApplication::applicationDirPath();
}

// Entries of "log.txt" that tell of a failure.
const QRegularExpression kFailure(
    "Ошибк|ошибк|Не удалось|[Нн][Ее] доступен|Невозможно|превышено|не найден|Неверный md5|нулевой размер|не ответил");

// A track start as the application log tells it.
struct Start {
    QDateTime at;
    QString path;
    QString type;
};

std::vector<Start> StartsInLog(const QString& log)
{
    static const QRegularExpression start(
        "(\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d):  Начато воспроизведение трека:\\n\\t.* (\\S+) (\\S+)\\n");
    std::vector<Start> starts;
    for (auto match = start.globalMatch(log); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        starts.push_back({QDateTime::fromString(found.captured(1), "dd.MM.yyyy HH:mm:ss"), found.captured(2),
                          found.captured(3)});
    }
    return starts;
}

// A period of the schedule: when it starts and ends, and what it is called.
struct Period {
    QDateTime start;
    QDateTime end;
    QString name;
};

QString Megabytes(const std::vector<qint64>& kilobytes)
{
    QStringList megabytes;
    for (qint64 kb : kilobytes)
        megabytes << QString::number(kb / 1024);
    return megabytes.join(" ");
}

// A play report as the service received it.
struct Received {
    QDateTime at;
    int trackId;
    QString type;
    bool matched = false;
};

} // namespace

// Ten minutes of the built program from a saved sign-in, started without a hand on it, against the
// demo service with one-minute periods of music with crossfade, with photos and with video taking
// turns, and advertising at every second period's start; the clock is not sped up, libVLC plays in
// real time.
class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        service = std::make_unique<DemoService>(AppDir() + "/demo", DemoService::Schedule{1, 2, 1});
        QVERIFY(service->IsRunning());
        QVERIFY(sink.IsLoaded());
        QVERIFY(Core::DataBase::DbManager::GetInstance()->InitEmptyDataBase());
        QVERIFY(service->SaveSignIn());
        QVERIFY(UseAudioOutput(sink.Name()));
        Core::Settings::SetAutoPlayOnAppStart(true);
        Core::Settings::SetUseCrossfade(true);
        Core::Settings::SetCrossfadeIntervalSeconds(kCrossfadeSeconds);
        QVERIFY(program.IsReady());
        periods = Periods();
    }

    void tenMinutes()
    {
        QProcessEnvironment environment = service->ProgramEnvironment(QProcessEnvironment::systemEnvironment());
        environment.insert("PLAYER_MUSIC_REPORT_HOLD_MS", QString::number(kMusicHoldMs));
        program.Start(environment);
        const qulonglong window = XDisplay::WaitForWindow(program.Pid(), kTitle);
        QVERIFY(window);
        QVERIFY(XDisplay::Place(window, QRect(0, 0, 1280, 1024)));
        QVERIFY(sink.WaitForSound(30000));

        const QDateTime started = QDateTime::currentDateTime();
        QElapsedTimer clock;
        clock.start();
        std::vector<qint64> residentKb;
        std::vector<QDateTime> sampledAt;
        bool videoWindowSeen = false;
        QDateTime silentSince;
        QStringList silences;
        qint64 nextSample = 0;
        while (clock.elapsed() < kSoakMs) {
            if (clock.elapsed() >= nextSample) {
                residentKb.push_back(program.ResidentKb());
                sampledAt.push_back(QDateTime::currentDateTime());
                videoWindowSeen = videoWindowSeen || XDisplay::Windows(program.Pid()).size() > 1;
                nextSample += kSampleEveryMs;
            }
            const QVector<qint16> chunk = sink.Record(kChunkMs);
            const QDateTime now = QDateTime::currentDateTime();
            const bool silent = chunk.size() < PrivateSink::kSampleRate * kChunkMs / 1000 / 2
                || PrivateSink::Rms(chunk) < 0.001;
            if (silent && !silentSince.isValid())
                silentSince = now.addMSecs(-kChunkMs);
            if (!silent && silentSince.isValid()) {
                if (silentSince.msecsTo(now) > kMaxSilenceMs && !AtPeriodChange(silentSince, now))
                    silences << silentSince.toString("HH:mm:ss.zzz") + " - " + now.toString("HH:mm:ss.zzz");
                silentSince = QDateTime();
            }
            QVERIFY2(program.IsRunning(), qPrintable(program.Output()));
        }
        const QDateTime ended = QDateTime::currentDateTime();
        QVERIFY(XDisplay::Close(window));
        QVERIFY(program.WaitForExit(5000));
        QCOMPARE(program.ExitCode(), 0);

        QVERIFY2(silences.isEmpty(), qPrintable("silent: " + silences.join(", ")));
        QVERIFY(videoWindowSeen);
        QCOMPARE(program.Messages(), QStringList());
        const QString log = program.Log();
        QStringList failures;
        for (const QString& entry : log.split("\n\n")) {
            if (kFailure.match(entry).hasMatch())
                failures << entry.trimmed();
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
        CheckEveryPlayReported(StartsInLog(log), started, ended);
        if (QTest::currentTestFailed())
            return;

        qInfo("resident memory every %d s (MB): %s", kSampleEveryMs / 1000, qPrintable(Megabytes(residentKb)));
        // Which kind of period grows: each sample goes to the period that played when it was taken.
        std::vector<std::pair<QString, std::vector<qint64>>> byPeriod;
        for (size_t i = 0; i < residentKb.size(); ++i) {
            const QString name = PeriodAt(sampledAt[i]);
            auto kind = std::find_if(byPeriod.begin(), byPeriod.end(),
                                     [&](const auto& entry) { return entry.first == name; });
            if (kind == byPeriod.end())
                kind = byPeriod.insert(byPeriod.end(), {name, {}});
            kind->second.push_back(residentKb[i]);
        }
        for (auto& [name, kilobytes] : byPeriod) {
            const QString samples = Megabytes(kilobytes);
            std::sort(kilobytes.begin(), kilobytes.end());
            qInfo("resident memory in \"%s\" (MB): %s; min %lld, median %lld, max %lld", qPrintable(name),
                  qPrintable(samples), kilobytes.front() / 1024, kilobytes[kilobytes.size() / 2] / 1024,
                  kilobytes.back() / 1024);
        }
        const std::vector<std::pair<QString, std::vector<qint64>>> levels = LevelsByKind(residentKb, sampledAt);
        QVERIFY(*std::min_element(residentKb.begin(), residentKb.end()) > 0);
        QStringList grown;
        int compared = 0;
        for (const auto& [name, level] : levels) {
            qInfo("resident memory in \"%s\" at each visit after the warm-up (MB): %s", qPrintable(name),
                  qPrintable(Megabytes(level)));
            if (level.size() < 2)
                continue;
            ++compared;
            // A video visit's level moves by a few megabytes with the clips it happens to play, so
            // one visit says little: what must not rise is the floor, the lowest level of the last
            // third of the visits against that of the first third.
            const size_t third = std::max<size_t>(1, level.size() / 3);
            const qint64 growth = *std::min_element(level.end() - third, level.end())
                - *std::min_element(level.begin(), level.begin() + third);
            if (growth >= kMaxGrowthKb)
                grown << QString("\"%1\" grew by %2 kB").arg(name).arg(growth);
        }
        QVERIFY2(compared > 0, "no kind of period played twice after the warm-up");
        QVERIFY2(grown.isEmpty(), qPrintable(grown.join(", ")));
    }

private:
    // The periods of the demo in their order: every minute from the minute at which the service
    // started, their kinds taking turns. A period that a video advertisement starts is a kind of its
    // own: the full-screen window that the advertisement opens stays for the period's photos.
    std::vector<Period> Periods() const
    {
        const QJsonObject configuration = service->Configuration();
        QSet<int> videoClips;
        for (const QJsonValue& kind : configuration["content"].toArray()) {
            for (const QJsonValue& track : kind["tracks"].toArray()) {
                if (kind["type"] == "clip" && track["path"].toString().endsWith(".mp4"))
                    videoClips << track["id"].toInt();
            }
        }
        QSet<QString> videoAdvertisingStarts;
        for (const QJsonValue& block : configuration["ads"].toArray()) {
            for (const QJsonValue& entry : block["tracks"].toArray()) {
                if (videoClips.contains(entry["track"].toInt()))
                    videoAdvertisingStarts << entry["date"].toString() + " " + block["start_time_str"].toString();
            }
        }
        std::vector<Period> periods;
        for (const QJsonValue& day : configuration["schedule"].toArray()) {
            const QDate date = QDate::fromString(day["date"].toString(), "dd.MM.yyyy");
            for (const QJsonValue& period : day["periods"].toArray()) {
                const QString start = period["start_time_str"].toString();
                const QTime end = QTime::fromString(period["end_time_str"].toString(), "HH:mm");
                const bool videoAdvertising = videoAdvertisingStarts.contains(day["date"].toString() + " " + start);
                periods.push_back({QDateTime(date, QTime::fromString(start, "HH:mm")),
                                   // "00:00" is the end of the day.
                                   QDateTime(end == QTime(0, 0) ? date.addDays(1) : date, end),
                                   period["name"].toString() + (videoAdvertising ? ", видеореклама в начале" : "")});
            }
        }
        return periods;
    }

    // What must not grow is each kind's level over its visits after the warm-up: a period change
    // holds the players of both periods for a moment, one kind holds more than another while it
    // plays (video more than music), and one sample may catch a video between two clips, when its
    // decoder is gone. A visit's level is the lower quartile of its samples away from its period
    // changes; visits that the samples do not cover are left out.
    std::vector<std::pair<QString, std::vector<qint64>>> LevelsByKind(const std::vector<qint64>& residentKb,
                                                                      const std::vector<QDateTime>& sampledAt) const
    {
        const QDateTime warmedUp = sampledAt.front().addMSecs(kWarmUpMs);
        std::vector<std::pair<QString, std::vector<qint64>>> levels;
        for (const Period& period : periods) {
            if (period.start < warmedUp || period.end > sampledAt.back())
                continue;
            std::vector<qint64> during;
            for (size_t i = 0; i < residentKb.size(); ++i) {
                if (period.start.addMSecs(kPeriodChangeAfterMs) <= sampledAt[i]
                    && sampledAt[i] < period.end.addMSecs(-kPeriodChangeBeforeMs))
                    during.push_back(residentKb[i]);
            }
            if (during.empty())
                continue;
            std::nth_element(during.begin(), during.begin() + during.size() / 4, during.end());
            auto kind = std::find_if(levels.begin(), levels.end(),
                                     [&](const auto& entry) { return entry.first == period.name; });
            if (kind == levels.end())
                kind = levels.insert(levels.end(), {period.name, {}});
            kind->second.push_back(during[during.size() / 4]);
        }
        return levels;
    }

    QString PeriodAt(const QDateTime& at) const
    {
        const auto next = std::find_if(periods.begin(), periods.end(),
                                       [&](const Period& period) { return period.start > at; });
        return next == periods.begin() ? QString() : std::prev(next)->name;
    }

    // Whether the time from `from` to `to` lies around a period change, when the old period's sound
    // ends and the new one's starts.
    bool AtPeriodChange(const QDateTime& from, const QDateTime& to) const
    {
        return std::any_of(periods.begin(), periods.end(), [&](const Period& period) {
            return from >= period.start.addMSecs(-kPeriodChangeBeforeMs)
                && to <= period.start.addMSecs(kPeriodChangeAfterMs);
        });
    }

    bool PeriodChangeBetween(const QDateTime& from, const QDateTime& to) const
    {
        return std::any_of(periods.begin(), periods.end(),
                           [&](const Period& period) { return from <= period.start && period.start <= to; });
    }

    // Whether a period starts after `at`, within `ms`; not at `at` itself: an advertisement that
    // opens a period starts in the period's own first second.
    bool PeriodChangeAfter(const QDateTime& at, qint64 ms) const
    {
        return std::any_of(periods.begin(), periods.end(), [&](const Period& period) {
            return at < period.start && period.start <= at.addMSecs(ms);
        });
    }

    // Every advertisement and video that played reached the service's statistics, and every music
    // track that played on for the hold of its report; a track that starts with a crossfade is
    // reported when the crossfade ends. Photos are not in the log; some of them were reported.
    void CheckEveryPlayReported(const std::vector<Start>& starts, const QDateTime& started, const QDateTime& ended)
    {
        std::map<QString, int> trackIds;
        for (const QJsonValue& kind : service->Configuration()["content"].toArray()) {
            for (const QJsonValue& track : kind["tracks"].toArray())
                trackIds[track["path"].toString()] = track["id"].toInt();
        }
        std::vector<Received> received;
        for (const QJsonArray& batch : StatisticsBatches(*service)) {
            for (const QJsonValue& report : batch) {
                received.push_back({QDateTime::fromString(report["date"].toString() + " " + report["time"].toString(),
                                                          "dd.MM.yyyy HH:mm:ss"),
                                    report["track_id"].toInt(), report["type"].toString()});
            }
        }
        QVERIFY(std::any_of(received.begin(), received.end(), [](const Received& report) { return report.type == "photo"; }));
        const qint64 musicLastsMs = kMusicHoldMs + kCrossfadeSeconds * 1000 + 2000;
        QStringList missing;
        int owed = 0;
        for (size_t i = 0; i < starts.size(); ++i) {
            const Start& start = starts[i];
            if (start.at < started || start.at.msecsTo(ended) < musicLastsMs)
                continue;
            // A video that an advertisement holds in the second it starts has not played yet: it
            // is reported when it starts again after the block.
            if (start.type == "video" && i + 1 < starts.size() && starts[i + 1].type == "clip"
                && start.at.msecsTo(starts[i + 1].at) < 1000)
                continue;
            if (start.type == "music") {
                // Another music track, or an advertisement that cuts in, ends the hold early.
                const auto next = std::find_if(starts.begin() + i + 1, starts.end(), [](const Start& later) {
                    return later.type == "music" || later.type == "clip";
                });
                if (next != starts.end() && start.at.msecsTo(next->at) < musicLastsMs)
                    continue;
                // A period change stops the music of the period before.
                if (PeriodChangeBetween(start.at, start.at.addMSecs(musicLastsMs)))
                    continue;
            } else if (PeriodChangeAfter(start.at, kClipCutWithinMs)) {
                // Nor is a clip that the change stops before libVLC has played it; the log's second
                // of its start lies before the change.
                continue;
            }
            ++owed;
            const int id = trackIds[start.path];
            const auto report = std::find_if(received.begin(), received.end(), [&](const Received& candidate) {
                const qint64 after = start.at.msecsTo(candidate.at);
                return !candidate.matched && candidate.trackId == id && after >= -1000
                    && after <= (kCrossfadeSeconds + 2) * 1000;
            });
            if (report == received.end())
                missing << start.at.toString("HH:mm:ss") + " " + start.type + " " + start.path;
            else
                report->matched = true;
        }
        qInfo("%d plays owed a report, %d reports received", owed, int(received.size()));
        QVERIFY(owed > 0);
        QVERIFY2(missing.isEmpty(), qPrintable("not reported: " + missing.join(", ")));
    }

    std::unique_ptr<DemoService> service;
    std::vector<Period> periods;
    PrivateSink sink;
    PlayerProgram program{AppDir()};
};

int main(int argc, char** argv)
{
    // Qt Test stops a test function after five minutes unless told otherwise.
    qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(kSoakMs + 3 * 60 * 1000));
    QApplication app(argc, argv);
    SoakTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SoakTest.moc"
