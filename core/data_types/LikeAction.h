#pragma once

#include <cstdint>

namespace Core {

// The rating change sent to the service, as the decimal text of its value.
enum class LikeAction : int32_t {
    Like = 1,
    Dislike = 0,
    Neutral = -1,
};

} // namespace Core
