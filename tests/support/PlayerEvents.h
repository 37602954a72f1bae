#pragma once

#include "core/content_playing/PlayerObserver.h"
#include "core/content_playing/PlayerState.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace TestSupport {

// Stands in for a screen above the player: records what the player reports, one text per event
// with the milliseconds since the recorder was made and the wall clock:
//   "period <name>", "last finished", "not found", "track <kind> <track id> <resumed 0/1>".
// State changes are kept apart, in `states`. A test reacts to an event (stops the player, say)
// through `reaction`, which runs after the event is recorded.
class PlayerEvents : public Core::ContentPlaying::PlayerObserver {
public:
    struct Event {
        QString text;
        qint64 atMs;
        QDateTime wallClock;
    };

    PlayerEvents();

    void PlayerDidChangePeriod(const Core::ContentPlaying::Player& player,
                               const Core::ContentPlaying::PlayablePeriod& period) override;
    void PlayerDidChangeState(const Core::ContentPlaying::Player& player,
                              Core::ContentPlaying::PlayerState state) override;
    void PlayerDidFinishLastPeriod(const Core::ContentPlaying::Player& player) override;
    void PlayerCantFindCurrentPeriod(const Core::ContentPlaying::Player& player) override;
    void PlayerDidStartPlayingTrack(const Core::ContentPlaying::Player& player,
                                    Core::DataTypes::Playback::ContentType type,
                                    const Core::DataTypes::Playback::Track& track, bool resumed) override;

    QStringList Texts() const;
    QStringList TextsStartingWith(const QString& prefix) const;
    // The time of the first event with this text at or after `fromMs`; -1 when none.
    qint64 TimeOf(const QString& text, qint64 fromMs = 0) const;
    // The local date and time of the first event with this text; invalid when there is none.
    QDateTime WallClockOf(const QString& text) const;
    // Runs the event loop until an event with this text has arrived (counting from `fromMs`);
    // false after the time-out.
    bool WaitFor(const QString& text, int timeoutMs, qint64 fromMs = 0);
    qint64 ElapsedMs() const;

    std::vector<Event> events;
    std::vector<Core::ContentPlaying::PlayerState> states;
    std::function<void(const QString& text)> reaction;

private:
    void Record(const QString& text);

    QElapsedTimer clock;
};

} // namespace TestSupport
