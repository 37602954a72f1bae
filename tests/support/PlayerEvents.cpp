/*
 * Turns the player's callbacks into a timeline for tests. Callbacks other than state changes build
 * a text for Record, which stamps and stores it and then calls the test's reaction. State changes
 * go to a separate list without a time and do not call the reaction. TimeOf searches the timeline
 * from a given moment, and WaitFor repeats that search while the event loop runs.
 */
#include "support/PlayerEvents.h"

#include "core/content_playing/PlayablePeriod.h"

#include <QRegularExpression>
#include <QTest>

namespace TestSupport {

using Core::ContentPlaying::PlayablePeriod;
using Core::ContentPlaying::Player;
using Core::ContentPlaying::PlayerState;

PlayerEvents::PlayerEvents()
{
    clock.start();
}

void PlayerEvents::PlayerDidChangePeriod(const Player&, const PlayablePeriod& period)
{
    Record("period " + QString::fromStdString(period.GetInfo().name));
}

void PlayerEvents::PlayerDidChangeState(const Player&, PlayerState state)
{
    states.push_back(state);
}

void PlayerEvents::PlayerDidFinishLastPeriod(const Player&)
{
    Record("last finished");
}

void PlayerEvents::PlayerCantFindCurrentPeriod(const Player&)
{
    Record("not found");
}

void PlayerEvents::PlayerDidStartPlayingTrack(const Player&, Core::DataTypes::Playback::ContentType type,
                                              const Core::DataTypes::Playback::Track& track, bool resumed)
{
    Record(QStringLiteral("track %1 %2 %3")
               .arg(QString::fromStdString(Core::DataTypes::Playback::ContentTypeToString(type)))
               .arg(track.id)
               .arg(resumed ? 1 : 0));
}

QStringList PlayerEvents::Texts() const
{
    QStringList texts;
    for (const Event& event : events)
        texts << event.text;
    return texts;
}

QStringList PlayerEvents::TextsStartingWith(const QString& prefix) const
{
    // Escaping makes characters such as a dot or bracket in the prefix match literally, and the
    // caret ties the match to the start.
    return Texts().filter(QRegularExpression("^" + QRegularExpression::escape(prefix)));
}

qint64 PlayerEvents::TimeOf(const QString& text, qint64 fromMs) const
{
    for (const Event& event : events) {
        // Skips earlier occurrences of a repeated text: if it came at 100 and 900 ms, fromMs = 500
        // gives 900.
        if (event.atMs >= fromMs && event.text == text)
            return event.atMs;
    }
    return -1;
}

QDateTime PlayerEvents::WallClockOf(const QString& text) const
{
    for (const Event& event : events) {
        if (event.text == text)
            return event.wallClock;
    }
    return QDateTime();
}

bool PlayerEvents::WaitFor(const QString& text, int timeoutMs, qint64 fromMs)
{
    QElapsedTimer waited;
    waited.start();
    // The search comes before the time-out check, so an event that arrived during the last wait
    // still counts.
    while (TimeOf(text, fromMs) < 0) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

qint64 PlayerEvents::ElapsedMs() const
{
    return clock.elapsed();
}

void PlayerEvents::Record(const QString& text)
{
    // A reaction may lead to another Record call, so this event is stored first to keep the list
    // in order.
    events.push_back({text, clock.elapsed(), QDateTime::currentDateTime()});
    if (reaction)
        reaction(text);
}

} // namespace TestSupport
