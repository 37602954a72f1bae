#pragma once

#include "core/data_types/BusinessType.h"
#include "core/data_types/CataloguePlaylist.h"
#include "core/data_types/CatalogueTrack.h"
#include "core/data_types/ContentPlaylistSettings.h"
#include "core/data_types/LikeStatus.h"
#include "core/data_types/MusicStyle.h"
#include "core/data_types/PlaybackConfiguration.h"
#include "core/data_types/PlaybackObject.h"
#include "core/data_types/PlaylistsSettings.h"
#include "core/data_types/RecommendedPlaylist.h"
#include "core/data_types/Server.h"
#include "core/statistics/Report.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace Core::Networking {

// Turns reply bodies of the service into records and the configuration back into JSON text.
// Readers look keys up at the top level of the body and never fail: a body that is not a JSON
// object, a missing key, null or a value of another type reads as empty, 0 or false. Integers
// are read as 32-bit values. Whether a reply is an error is decided before a reader runs.
class JsonConverter {
public:
    JsonConverter() = delete;

    static QJsonObject JsonObjectFromDataResponse(const QString& body, const QString& key);
    static QJsonArray ArrayFromDataResponse(const QString& body, const QString& key);
    static QString StringFromResponse(const QString& body, const QString& key);
    static int IntFromResponse(const QString& body, const QString& key);
    static QJsonObject DataObjectFromDataResponse(const QString& body);

    // A reply of the service, whose track names may carry the author: "author - title".
    static std::shared_ptr<Core::DataTypes::Playback::PlaybackConfiguration>
    PlaybackConfigurationFromResponse(const QString& body);
    // The same, for a reply that is to replace the stored configuration: malformedMember names the
    // first member that the reader takes apart and found missing or of another type
    // ("configuration.schedule", "configuration.content.tracks", ...), and is empty when the reply
    // had the shape the reader reads. Such a reply reads as a configuration without days or tracks.
    static std::shared_ptr<Core::DataTypes::Playback::PlaybackConfiguration>
    PlaybackConfigurationFromResponse(const QString& body, QString& malformedMember);
    // The text PlaybackConfigurationToString wrote. Authors and names are already apart there,
    // so splitting again would cut a title that holds " - " on every restart.
    static std::shared_ptr<Core::DataTypes::Playback::PlaybackConfiguration>
    PlaybackConfigurationFromStoredText(const QString& text);
    static int PlaybackConfigurationVersionFromResponse(const QString& body);
    // Sorted keys, Qt's indented form, "content" with one entry per kind.
    static QString PlaybackConfigurationToString(const Core::DataTypes::Playback::PlaybackConfiguration& configuration);

    static std::vector<std::string> DomainsFromArray(const QJsonArray& array);
    static QJsonArray DomainsToArray(const std::vector<std::string>& domains);
    static std::vector<Core::DataTypes::Playback::Day> DaysFromArray(const QJsonArray& array);
    static QJsonArray DaysToArray(const std::vector<Core::DataTypes::Playback::Day>& days);
    static std::vector<Core::DataTypes::Playback::PlaybackPeriod> PlaybackPeriodsFromArray(const QJsonArray& array);
    static QJsonArray PlaybackPeriodsToArray(const std::vector<Core::DataTypes::Playback::PlaybackPeriod>& periods);
    static std::vector<Core::DataTypes::Playback::Playlist> PlaylistsWithTracksFromArray(const QJsonArray& array);
    static QJsonArray PlaylistsWithTracksToArray(const std::vector<Core::DataTypes::Playback::Playlist>& playlists);
    static std::vector<Core::DataTypes::Playback::AdBlock> AdBlocksFromArray(const QJsonArray& array);
    static QJsonArray AdBlocksToArray(const std::vector<Core::DataTypes::Playback::AdBlock>& blocks);
    // The tracks of every content entry whose "type" is the text of the kind, in order.
    static std::vector<Core::DataTypes::Playback::Track>
    TracksFromArray(const QJsonArray& contentEntries, Core::DataTypes::Playback::ContentType kind);
    static QJsonArray TracksToArray(const std::vector<Core::DataTypes::Playback::Track>& tracks);

    static std::vector<std::shared_ptr<Core::DataTypes::Auth::Server>> ServersFromResponse(const QString& body);
    static std::shared_ptr<Core::DataTypes::Auth::PlaybackObject> PlaybackObjectFromJsonObject(const QJsonObject& object);
    static std::shared_ptr<Core::DataTypes::Auth::PlaybackObject> PlaybackObjectFromResponse(const QString& body);
    static std::vector<std::shared_ptr<Core::DataTypes::Auth::PlaybackObject>>
    PlaybackObjectsFromResponse(const QString& body);
    static std::vector<std::shared_ptr<Core::DataTypes::Auth::BusinessType>> BusinessTypesFromResponse(const QString& body);
    static std::vector<std::shared_ptr<Core::DataTypes::Auth::MusicStyle>> MusicStylesFromResponse(const QString& body);
    static std::string TokenFromResponse(const QString& body);
    static std::string ConfirmationCodeFromResponse(const QString& body);

    static std::vector<std::shared_ptr<Core::DataTypes::Playlists::Playlist>> PlaylistsFromResponse(const QString& body);
    static std::vector<Core::DataTypes::Playlists::Playlist> PlaylistsFromArray(const QJsonArray& array);
    static std::vector<std::shared_ptr<Core::DataTypes::Playlists::RecommendedPlaylist>>
    RecommendedPlaylistsFromResponse(const QString& body);
    static std::shared_ptr<std::vector<Core::DataTypes::Playlists::Track>> TracksFromResponse(const QString& body);
    static std::vector<Core::DataTypes::Playlists::Track> PlaylistTracksFromArray(const QJsonArray& array);
    static std::shared_ptr<Core::DataTypes::Playlists::PlaylistsSettings> PlaylistsSettingsFromResponse(const QString& body);
    // Names are never written: the service takes the ids only.
    static QJsonObject ContentPlaylistSettingsToJson(const Core::DataTypes::Playlists::ContentPlaylistSettings& settings);
    static QJsonObject PlaylistsSettingsToJson(const Core::DataTypes::Playlists::PlaylistsSettings& settings);
    static std::string CertificateUrlFromResponse(const QString& body);
    // The rating after a change: a missing key or null is Neutral, true Liked, anything else Disliked.
    static Core::DataTypes::Playback::LikeStatus LikeStatusFromResponse(const QString& body);

    // A report as the statistics request carries it; its row id is not sent.
    static QJsonObject ReportToJson(const Core::Statistics::Report& report);
};

// Simple form: one playlist at the object's own level; advanced form: one per part of the day.
Core::DataTypes::Playlists::ContentPlaylistSettings ContentPlaylistSettingsFromJson(const QJsonObject& object);

} // namespace Core::Networking
