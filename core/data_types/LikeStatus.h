#pragma once

#include <cstdint>

namespace Core::DataTypes::Playback {

// A track's rating as the service reports it; JSON null, false and true.
enum LikeStatus : int32_t {
    Neutral = -1,
    Disliked = 0,
    Liked = 1,
};

} // namespace Core::DataTypes::Playback
