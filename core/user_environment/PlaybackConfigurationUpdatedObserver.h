#pragma once

#include <string>

namespace Core {

// Told by the user environment when a timed configuration check has ended: whether a new
// configuration was stored, and the local time of the check ("HH:MM dd.mm.yyyy").
class PlaybackConfigurationUpdatedObserver {
public:
    virtual void PlaybackConfigurationUpdated(bool updated, std::string updateTime) = 0;

protected:
    // Nobody deletes an observer through this interface.
    ~PlaybackConfigurationUpdatedObserver() = default;
};

} // namespace Core
