/*
 * Drives one player's volume from a repeating timer: a fade stores its range and start time, and
 * each tick works out the volume from the time elapsed since then, so a late tick does not stretch
 * the fade. A new fade replaces the one in progress.
 */
#include "core/content_playing/VolumeFader.h"

#include "core/vendor/VlcWrapper.h"

#include <QEasingCurve>

namespace Core::ContentPlaying {

VolumeFader::VolumeFader()
{
    connect(&timer, &QTimer::timeout, this, &VolumeFader::Step, Qt::DirectConnection);
}

void VolumeFader::FadeOut(Core::Vendor::VlcWrapper* player, double durationSeconds)
{
    // Stopped here because StartFading returns early on a null player or a duration that is not
    // positive, which would leave the previous fade running.
    timer.stop();
    if (player)
        StartFading(player, durationSeconds, player->Volume(), 0, true);
}

void VolumeFader::FadeIn(Core::Vendor::VlcWrapper* player, double to, double durationSeconds)
{
    timer.stop();
    StartFading(player, durationSeconds, 0, to, false);
}

void VolumeFader::StartFading(Core::Vendor::VlcWrapper* player, double durationSeconds,
                              double from, double to, bool linear)
{
    if (!player || !(durationSeconds > 0))
        return;
    this->player = player;
    this->durationSeconds = durationSeconds;
    this->from = from;
    this->to = to;
    this->linear = linear;
    start = std::chrono::steady_clock::now();
    timer.setSingleShot(false);
    timer.setInterval(static_cast<int>(tickSeconds * 1000));
    timer.start();
}

void VolumeFader::Stop()
{
    timer.stop();
}

double VolumeFader::GetRemainingSeconds() const
{
    return elapsedSeconds;
}

void VolumeFader::Step()
{
    const auto elapsed = std::chrono::steady_clock::now() - start;
    elapsedSeconds = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() / 1000000.0;
    // The target itself is never written: the last step is the last tick inside the duration.
    if (elapsedSeconds > durationSeconds || !player) {
        timer.stop();
        return;
    }
    int volume;
    // Linear from 80 to 0 over 4 s: after 1 s, 1 * -20 + 80 = 60. The eased branch ignores `from`
    // and rises from 0: to 80 over 2 s, it is at 0.875 * 80 = 70 after 1 s.
    if (linear)
        volume = static_cast<int>(static_cast<float>(elapsedSeconds)
                                      * static_cast<float>((to - from) / durationSeconds)
                                  + static_cast<float>(from));
    else
        volume = static_cast<int>(
            QEasingCurve(QEasingCurve::OutCubic).valueForProgress(elapsedSeconds / durationSeconds) * to);
    player->SetVolume(volume);
}

} // namespace Core::ContentPlaying
