/*
 * Turns the callbacks of a chain of periods into a timeline that a test can query. The callbacks
 * build a text and pass it to Record, which stamps and stores it and then runs the test's
 * reaction; progress reports go straight to their own list and trigger no reaction. Both lists
 * take their times from one clock, so an event's time can be used to look up the progress before
 * it. WaitFor polls the list while the event loop runs.
 */
#include "support/PeriodEventRecorder.h"

#include "core/content_playing/PlayablePeriod.h"

#include <QtTest>

namespace TestSupport {

using Core::ContentPlaying::PlayablePeriod;
using namespace Core::DataTypes::Playback;

namespace {

QString Name(const std::shared_ptr<PlayablePeriod>& period)
{
    return QString::fromStdString(period->GetInfo().name);
}

} // namespace

PeriodEventRecorder::PeriodEventRecorder()
{
    clock.start();
}

void PeriodEventRecorder::PeriodStarted(std::shared_ptr<PlayablePeriod> period)
{
    // Set before Record, so a reaction to this start already finds the new period here. The
    // pointer is weak and does not keep a dropped period alive.
    current = period;
    Record("started " + Name(period));
}

void PeriodEventRecorder::LastPeriodFinished(std::shared_ptr<PlayablePeriod> period)
{
    Record("last finished " + Name(period));
}

void PeriodEventRecorder::CurrentPeriodNotFound()
{
    Record("not found");
}

void PeriodEventRecorder::PeriodStartedPlayingTrack(std::shared_ptr<PlayablePeriod> period,
                                                    ContentType type, int volume, const Track& track,
                                                    bool resumed)
{
    // The bool goes through the integer formatting of arg, so a resumed track ends in 1 and a
    // fresh one in 0.
    Record(QString("track %1 %2 %3 %4 %5")
               .arg(Name(period), QString::fromStdString(ContentTypeToString(type)))
               .arg(volume)
               .arg(track.id)
               .arg(resumed));
}

void PeriodEventRecorder::PeriodChangedProgress(std::shared_ptr<PlayablePeriod>, ContentType type,
                                                double progressValue, double durationSeconds)
{
    progress.push_back({type, progressValue, durationSeconds, clock.elapsed()});
}

void PeriodEventRecorder::PeriodFinishedPlayingAdBlock(std::shared_ptr<PlayablePeriod> period)
{
    Record("ad finished " + Name(period));
}

void PeriodEventRecorder::PeriodFailedToPlayTrack(std::shared_ptr<PlayablePeriod> period, ContentType type,
                                                  const Track& track)
{
    Record(QString("failed %1 %2 %3")
               .arg(Name(period), QString::fromStdString(ContentTypeToString(type)))
               .arg(track.id));
}

bool PeriodEventRecorder::PeriodShouldPlayNextTrack(std::shared_ptr<PlayablePeriod> period)
{
    // Read before Record, because the reaction may change playNextTrack; such a change counts from
    // the next question on.
    const bool answer = playNextTrack;
    Record("should play next " + Name(period));
    return answer;
}

QStringList PeriodEventRecorder::Texts() const
{
    QStringList texts;
    for (const Event& event : events)
        texts << event.text;
    return texts;
}

QStringList PeriodEventRecorder::TextsStartingWith(const QString& prefix) const
{
    QStringList texts;
    for (const Event& event : events) {
        if (event.text.startsWith(prefix))
            texts << event.text;
    }
    return texts;
}

double PeriodEventRecorder::ProgressBefore(ContentType type, qint64 atMs) const
{
    double last = -1;
    // Reports are stored in order of arrival, so the last match is the latest. The comparison is
    // strict: with reports at 100 and 200 ms, atMs = 200 gives the one from 100.
    for (const Progress& report : progress) {
        if (report.type == type && report.atMs < atMs)
            last = report.progress;
    }
    return last;
}

qint64 PeriodEventRecorder::TimeOf(const QString& text) const
{
    for (const Event& event : events) {
        if (event.text == text)
            return event.atMs;
    }
    // An event in the first millisecond has time 0, so absence needs a negative value.
    return -1;
}

QDateTime PeriodEventRecorder::WallClockOf(const QString& text) const
{
    for (const Event& event : events) {
        if (event.text == text)
            return event.wallClock;
    }
    return QDateTime();
}

bool PeriodEventRecorder::WaitFor(const QString& text, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    // An event recorded before the call ends the wait at once. The check after the loop still
    // counts an event that arrived during the last 20 ms slice.
    while (TimeOf(text) < 0 && waited.elapsed() < timeoutMs)
        QTest::qWait(20);
    return TimeOf(text) >= 0;
}

qint64 PeriodEventRecorder::ElapsedMs() const
{
    return clock.elapsed();
}

void PeriodEventRecorder::Record(const QString& text)
{
    // Stored before the reaction runs, since a reaction may cause further events and so enter
    // Record again; those then follow this one in the list.
    events.push_back({text, clock.elapsed(), QDateTime::currentDateTime()});
    if (reaction)
        reaction(text);
}

} // namespace TestSupport
