/*
 * Compares two schedule periods by their PlaybackPeriod alone, leaving their playlists out.
 */
#include "core/data_types/UserFacingSchedule.h"

namespace Core::DataTypes::Playback {

bool UserFacingSchedule::PlaybackPeriodInfo::operator==(const PlaybackPeriodInfo& other) const
{
    return period == other.period;
}

} // namespace Core::DataTypes::Playback
