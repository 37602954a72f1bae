#pragma once

#include "core/content_playing/PlayablePeriodObserver.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace TestSupport {

// Stands in for the player above a chain of periods: records what the periods report, one text
// per event with the milliseconds since the recorder was made and the wall clock:
//   "started P", "last finished P", "not found", "ad finished P", "should play next P",
//   "track P music 40 7 0" (period name, kind, block volume, track id, resumed flag).
// Progress reports are kept apart, in `progress`. A test reacts to an event (drops the chain, say) through
// `reaction`, which runs after the event is recorded.
class PeriodEventRecorder : public Core::ContentPlaying::PlayablePeriodObserver {
public:
    struct Event {
        QString text;
        qint64 atMs;
        QDateTime wallClock;
    };
    struct Progress {
        Core::DataTypes::Playback::ContentType type;
        double progress;
        double durationSeconds;
        qint64 atMs;
    };

    PeriodEventRecorder();

    void PeriodStarted(std::shared_ptr<Core::ContentPlaying::PlayablePeriod> period) override;
    void LastPeriodFinished(std::shared_ptr<Core::ContentPlaying::PlayablePeriod> period) override;
    void CurrentPeriodNotFound() override;
    void PeriodStartedPlayingTrack(std::shared_ptr<Core::ContentPlaying::PlayablePeriod> period,
                                   Core::DataTypes::Playback::ContentType type, int volume,
                                   const Core::DataTypes::Playback::Track& track, bool resumed) override;
    void PeriodChangedProgress(std::shared_ptr<Core::ContentPlaying::PlayablePeriod> period,
                               Core::DataTypes::Playback::ContentType type, double progress,
                               double durationSeconds) override;
    void PeriodFinishedPlayingAdBlock(std::shared_ptr<Core::ContentPlaying::PlayablePeriod> period) override;
    void PeriodFailedToPlayTrack(std::shared_ptr<Core::ContentPlaying::PlayablePeriod> period,
                                 Core::DataTypes::Playback::ContentType type,
                                 const Core::DataTypes::Playback::Track& track) override;
    bool PeriodShouldPlayNextTrack(std::shared_ptr<Core::ContentPlaying::PlayablePeriod> period) override;

    QStringList Texts() const;
    // The texts of the events that start with `prefix`, in order.
    QStringList TextsStartingWith(const QString& prefix) const;
    // The last progress a block of the kind reported before `atMs`; -1 when none.
    double ProgressBefore(Core::DataTypes::Playback::ContentType type, qint64 atMs) const;
    // The time of the first event with this text, or -1.
    qint64 TimeOf(const QString& text) const;
    // The local date and time of the first event with this text; invalid when there is none.
    QDateTime WallClockOf(const QString& text) const;
    // Runs the event loop until an event with this text arrives; false after the time-out.
    bool WaitFor(const QString& text, int timeoutMs);
    qint64 ElapsedMs() const;

    std::vector<Event> events;
    // The period that reported its start last, as the player's current period.
    std::weak_ptr<Core::ContentPlaying::PlayablePeriod> current;
    std::vector<Progress> progress;
    // The answer to PeriodShouldPlayNextTrack.
    bool playNextTrack = true;
    std::function<void(const QString& text)> reaction;

private:
    void Record(const QString& text);

    QElapsedTimer clock;
};

} // namespace TestSupport
