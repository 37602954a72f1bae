/*
 * Holds the data of one media file as a plain value, with an equality that compares it field by
 * field.
 */
#pragma once

#include "core/data_types/ContentType.h"
#include "core/data_types/LikeStatus.h"

#include <cstdint>
#include <string>
#include <tuple>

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

// Two records with one id but a different md5 or liked state are unequal. std::tie compares
// references, so no string is copied; a field added to Track counts only once it is in both lists.
inline bool operator==(const Track& a, const Track& b)
{
    return std::tie(a.id, a.path, a.name, a.author, a.image, a.md5, a.content_type,
                    a.file_size_bytes, a.shop_id, a.uploaded_by_user, a.liked)
        == std::tie(b.id, b.path, b.name, b.author, b.image, b.md5, b.content_type,
                    b.file_size_bytes, b.shop_id, b.uploaded_by_user, b.liked);
}

} // namespace Core::DataTypes::Playback
