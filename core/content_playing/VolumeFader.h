#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace Core::Vendor {
class VlcWrapper;
}

namespace Core::ContentPlaying {

// Moves the volume of one media player over time in 200 ms steps.
class VolumeFader : public QObject {
    Q_OBJECT

public:
    VolumeFader();

    // Linear, from the player's present volume down to 0.
    void FadeOut(Core::Vendor::VlcWrapper* player, double durationSeconds);
    // Eased (out-cubic), from 0 up to the given volume.
    void FadeIn(Core::Vendor::VlcWrapper* player, double to, double durationSeconds);
    void StartFading(Core::Vendor::VlcWrapper* player, double durationSeconds, double from,
                     double to, bool linear);
    // The volume stays where the last step left it.
    void Stop();
    // The seconds the fade has run as of its last step (not the seconds left).
    double GetRemainingSeconds() const;

private:
    void Step();

    const double tickSeconds = 0.2;
    QTimer timer;
    double elapsedSeconds = 0;
    // A player dropped while its fade still runs must not be written to.
    QPointer<Core::Vendor::VlcWrapper> player;
    double durationSeconds = 0;
    double from = 0;
    double to = 0;
    bool linear = true;
    // Monotonic, so that a change of the computer's clock cannot jump a fade.
    std::chrono::steady_clock::time_point start;
};

} // namespace Core::ContentPlaying
