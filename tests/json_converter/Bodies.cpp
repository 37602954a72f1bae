/*
 * Builds reply bodies by wrapping a JSON fragment in layers of text, the innermost first, and
 * reads a track back through JsonConverter.
 */
#include "Bodies.h"

#include "core/networking/JsonConverter.h"

#include <QTest>

namespace Bodies {

QString Configuration(const QString& configuration)
{
    return QStringLiteral(R"({"configuration": %1})").arg(configuration);
}

QString WithMusicTrack(const QString& track)
{
    return Configuration(QStringLiteral(R"({"content": [{"type": "music", "tracks": [%1]}]})").arg(track));
}

QString WithPeriod(const QString& period)
{
    return Configuration(QStringLiteral(R"({"schedule": [{"periods": [%1]}]})").arg(period));
}

Core::DataTypes::Playback::Track FirstMusicTrack(const QString& body)
{
    const auto configuration = Core::Networking::JsonConverter::PlaybackConfigurationFromResponse(body);
    const auto& tracks = configuration->content.at(Core::DataTypes::Playback::Music);
    if (tracks.empty()) {
        // qFail records the failure but does not leave the function, so a default track is
        // returned instead of calling front() on an empty list.
        QTest::qFail("no music track was read", __FILE__, __LINE__);
        return {};
    }
    return tracks.front();
}

} // namespace Bodies
