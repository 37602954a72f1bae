#pragma once

#include "core/data_types/ContentType.h"
#include "core/data_types/LikeStatus.h"

#include <cstdint>
#include <string>

namespace Core::DataTypes::Playback {

// One media file of the configuration.
struct Track {
    int64_t id = 0;
    std::string path;
    std::string name;
    std::string author;
    std::string image;
    std::string md5;
    ContentType content_type = Ads;
    int64_t file_size_bytes = 0;
    int64_t shop_id = 0;
    bool uploaded_by_user = false;
    LikeStatus liked = Neutral;
};

} // namespace Core::DataTypes::Playback
