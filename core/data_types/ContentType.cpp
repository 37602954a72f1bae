/*
 * Maps the content kinds to their text names and back; note that Ads is written as "clip".
 */
#include "core/data_types/ContentType.h"

namespace Core::DataTypes::Playback {

std::string ContentTypeToString(ContentType type)
{
    switch (type) {
    case Ads: return "clip";
    case Music: return "music";
    case Video: return "video";
    default: return "photo";
    }
}

ContentType ContentTypeFromString(const std::string& text)
{
    if (text == "clip")
        return Ads;
    if (text == "music")
        return Music;
    if (text == "video")
        return Video;
    // Any other text, including an empty one or "Music" with a capital, becomes Photo.
    return Photo;
}

std::vector<ContentType> AllContentTypes()
{
    return {Ads, Music, Video, Photo};
}

} // namespace Core::DataTypes::Playback
