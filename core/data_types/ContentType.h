#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Core::DataTypes::Playback {

// The values order the stored configuration and key every per-kind map.
enum ContentType : int32_t {
    Ads = 0,
    Music = 1,
    Video = 2,
    Photo = 3,
};

std::string ContentTypeToString(ContentType type);
ContentType ContentTypeFromString(const std::string& text);
std::vector<ContentType> AllContentTypes();

} // namespace Core::DataTypes::Playback
