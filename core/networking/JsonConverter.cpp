#include "core/networking/JsonConverter.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <cstdint>

using namespace Core::DataTypes;
using namespace Core::DataTypes::Playback;

namespace {

QJsonObject TopLevelObject(const QString& body)
{
    return QJsonDocument::fromJson(body.toUtf8()).object();
}

std::string Text(const QJsonValue& value)
{
    return value.toString().toStdString();
}

QJsonValue TextValue(const std::string& text)
{
    return QString::fromStdString(text);
}

// The service's integers are 32-bit; wider fields are written back as their 32-bit value.
QJsonValue IntegerValue(int64_t value)
{
    return static_cast<int32_t>(value);
}

bool IsNullOrMissing(const QJsonValue& value)
{
    return value.isNull() || value.isUndefined();
}

LikeStatus LikeStatusFromValue(const QJsonValue& value)
{
    if (IsNullOrMissing(value))
        return Neutral;
    return value.toBool() ? Liked : Disliked;
}

// "Author - Title" as the service sends it: the part before the first " - " becomes the author,
// unless the separator starts the name or nothing follows it.
void SplitAuthorFromName(std::string& name, std::string& author)
{
    const std::string separator = " - ";
    const size_t position = name.find(separator);
    if (position == std::string::npos || position == 0 || position + separator.size() >= name.size())
        return;
    author = name.substr(0, position);
    name.erase(0, position + separator.size());
}

template <typename Record>
std::vector<Record> RecordsFromArray(const QJsonArray& array, Record (*read)(const QJsonObject&))
{
    std::vector<Record> records;
    records.reserve(array.size());
    for (const QJsonValue& element : array)
        records.push_back(read(element.toObject()));
    return records;
}

template <typename Record>
std::vector<std::shared_ptr<Record>> SharedRecordsFromArray(const QJsonArray& array, Record (*read)(const QJsonObject&))
{
    std::vector<std::shared_ptr<Record>> records;
    records.reserve(array.size());
    for (const QJsonValue& element : array)
        records.push_back(std::make_shared<Record>(read(element.toObject())));
    return records;
}

template <typename Record>
QJsonArray RecordsToArray(const std::vector<Record>& records, QJsonObject (*write)(const Record&))
{
    QJsonArray array;
    for (const Record& record : records)
        array.append(write(record));
    return array;
}

PlaybackPeriod PlaybackPeriodFromObject(const QJsonObject& object)
{
    PlaybackPeriod period;
    period.name = Text(object.value("name"));
    period.start_time_str = Text(object.value("start_time_str"));
    period.end_time_str = Text(object.value("end_time_str"));
    period.content_volume = object.value("content_volume").toInt();
    period.ads_volume = object.value("ads_volume").toInt();
    // A period outside every schedule comes with null in these keys or without them; it keeps
    // the defaults, -1 and the empty name, so that the schedule views leave it out.
    const QJsonValue scheduleId = object.value("schedule_id");
    const QJsonValue scheduleName = object.value("schedule_name");
    if (!IsNullOrMissing(scheduleId) && !IsNullOrMissing(scheduleName)) {
        period.schedule_id = scheduleId.toInt();
        period.schedule_name = Text(scheduleName);
    }
    period.playlist_ids[Music] = object.value("music_playlist_id").toInt();
    period.playlist_ids[Video] = object.value("video_playlist_id").toInt();
    period.playlist_ids[Photo] = object.value("photo_playlist_id").toInt();
    return period;
}

int32_t PlaylistIdOf(const PlaybackPeriod& period, ContentType kind)
{
    const auto found = period.playlist_ids.find(kind);
    return found == period.playlist_ids.end() ? 0 : found->second;
}

QJsonObject PlaybackPeriodToObject(const PlaybackPeriod& period)
{
    return QJsonObject {
        {"name", TextValue(period.name)},
        {"start_time_str", TextValue(period.start_time_str)},
        {"end_time_str", TextValue(period.end_time_str)},
        {"content_volume", period.content_volume},
        {"ads_volume", period.ads_volume},
        {"schedule_id", period.schedule_id},
        {"schedule_name", TextValue(period.schedule_name)},
        {"music_playlist_id", PlaylistIdOf(period, Music)},
        {"video_playlist_id", PlaylistIdOf(period, Video)},
        {"photo_playlist_id", PlaylistIdOf(period, Photo)},
    };
}

Day DayFromObject(const QJsonObject& object)
{
    Day day;
    day.day_of_week = Text(object.value("day_of_week"));
    day.day_of_week_id = object.value("day_of_week_id").toInt();
    day.date = Text(object.value("date"));
    day.schedule_name = Text(object.value("schedule_name"));
    day.schedule_id = object.value("schedule_id").toInt();
    day.periods = Core::Networking::JsonConverter::PlaybackPeriodsFromArray(object.value("periods").toArray());
    return day;
}

QJsonObject DayToObject(const Day& day)
{
    return QJsonObject {
        {"day_of_week", TextValue(day.day_of_week)},
        {"day_of_week_id", day.day_of_week_id},
        {"date", TextValue(day.date)},
        {"schedule_name", TextValue(day.schedule_name)},
        {"schedule_id", day.schedule_id},
        {"periods", Core::Networking::JsonConverter::PlaybackPeriodsToArray(day.periods)},
    };
}

Playlist PlaylistFromObject(const QJsonObject& object)
{
    Playlist playlist;
    playlist.id = object.value("id").toInt();
    playlist.name = Text(object.value("name"));
    playlist.content_type = ContentTypeFromString(Text(object.value("content_type")));
    playlist.image = Text(object.value("image"));
    const QJsonArray tracks = object.value("tracks").toArray();
    playlist.tracks.reserve(tracks.size());
    for (const QJsonValue& track : tracks)
        playlist.tracks.push_back(track.toInt());
    return playlist;
}

QJsonObject PlaylistToObject(const Playlist& playlist)
{
    QJsonArray tracks;
    for (int64_t track : playlist.tracks)
        tracks.append(IntegerValue(track));
    return QJsonObject {
        {"id", IntegerValue(playlist.id)},
        {"name", TextValue(playlist.name)},
        {"content_type", TextValue(ContentTypeToString(playlist.content_type))},
        {"image", TextValue(playlist.image)},
        {"tracks", tracks},
    };
}

AdBlockTrackEntry AdBlockTrackEntryFromObject(const QJsonObject& object)
{
    AdBlockTrackEntry entry;
    entry.track = object.value("track").toInt();
    entry.date = Text(object.value("date"));
    return entry;
}

QJsonObject AdBlockTrackEntryToObject(const AdBlockTrackEntry& entry)
{
    return QJsonObject {
        {"track", IntegerValue(entry.track)},
        {"date", TextValue(entry.date)},
    };
}

AdBlock AdBlockFromObject(const QJsonObject& object)
{
    AdBlock block;
    block.name = Text(object.value("name"));
    block.interrupt_content = object.value("interrupt_content").toBool();
    block.start_time_str = Text(object.value("start_time_str"));
    block.tracks = RecordsFromArray(object.value("tracks").toArray(), AdBlockTrackEntryFromObject);
    return block;
}

QJsonObject AdBlockToObject(const AdBlock& block)
{
    return QJsonObject {
        {"name", TextValue(block.name)},
        {"interrupt_content", block.interrupt_content},
        {"start_time_str", TextValue(block.start_time_str)},
        {"tracks", RecordsToArray(block.tracks, AdBlockTrackEntryToObject)},
    };
}

Track TrackFromObject(const QJsonObject& object, ContentType kind, bool splitNames)
{
    Track track;
    track.id = object.value("id").toInt();
    track.name = Text(object.value("name"));
    track.author = Text(object.value("author"));
    track.shop_id = object.value("shop_id").toInt();
    track.path = Text(object.value("path"));
    track.image = Text(object.value("image"));
    track.file_size_bytes = object.value("file_size_bytes").toInt();
    track.md5 = Text(object.value(QLatin1String("md5")));
    track.uploaded_by_user = object.value("uploaded_by_user").toBool();
    track.content_type = kind;
    track.liked = LikeStatusFromValue(object.value("liked"));
    if (splitNames)
        SplitAuthorFromName(track.name, track.author);
    return track;
}

QJsonObject TrackToObject(const Track& track)
{
    QJsonObject object {
        {"id", IntegerValue(track.id)},
        {"name", TextValue(track.name)},
        {"author", TextValue(track.author)},
        {"shop_id", IntegerValue(track.shop_id)},
        {"path", TextValue(track.path)},
        {"image", TextValue(track.image)},
        {"file_size_bytes", IntegerValue(track.file_size_bytes)},
        {QLatin1String("md5"), TextValue(track.md5)},
        {"uploaded_by_user", track.uploaded_by_user},
    };
    switch (track.liked) {
    case Neutral: object.insert("liked", QJsonValue::Null); break;
    case Disliked: object.insert("liked", false); break;
    case Liked: object.insert("liked", true); break;
    }
    return object;
}

Auth::Server ServerFromObject(const QJsonObject& object)
{
    Auth::Server server;
    server.id = object.value("id").toInt();
    server.name = Text(object.value("name"));
    server.url = Text(object.value("url"));
    server.email = Text(object.value("email"));
    server.phone = Text(object.value("phone"));
    server.privacy_policy_url = Text(object.value("privacy_policy_url"));
    server.landing_url = Text(object.value("landing_url"));
    server.is_primary = object.value("is_primary").toBool();
    server.phone_country_code = Text(object.value("phone_country_code"));
    server.phone_symbol_len = object.value("phone_symbol_len").toInt();
    return server;
}

Auth::PlaybackObject PlaybackObjectFromObject(const QJsonObject& object)
{
    Auth::PlaybackObject playbackObject;
    playbackObject.id = object.value("id").toInt();
    playbackObject.name = Text(object.value("name"));
    playbackObject.address = Text(object.value("address"));
    playbackObject.code = Text(object.value("code"));
    playbackObject.contract_number = Text(object.value("contract_number"));
    playbackObject.image = Text(object.value("image"));
    playbackObject.logo = Text(object.value("logo"));
    playbackObject.disable_player_control = object.value("disable_player_control").toBool();
    playbackObject.organization_name = Text(object.value("organization_name"));
    return playbackObject;
}

Auth::BusinessType BusinessTypeFromObject(const QJsonObject& object)
{
    Auth::BusinessType businessType;
    businessType.id = object.value("id").toInt();
    businessType.name = Text(object.value("name"));
    businessType.image = Text(object.value("image"));
    businessType.icon_dark_theme = Text(object.value("icon_dark_theme"));
    businessType.icon_light_theme = Text(object.value("icon_light_theme"));
    return businessType;
}

Auth::MusicStyle MusicStyleFromObject(const QJsonObject& object)
{
    Auth::MusicStyle musicStyle;
    musicStyle.id = object.value("id").toInt();
    musicStyle.name = Text(object.value("name"));
    musicStyle.image = Text(object.value("image"));
    return musicStyle;
}

// Sizes are the one integer read through a double, so sizes beyond 32 bits survive. A number
// beyond the 64-bit range is no size and reads 0, like other values that are no size.
int64_t SizeFromValue(const QJsonValue& value)
{
    const double size = std::trunc(value.toDouble(0.0));
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!(size > -limit && size < limit))
        return 0;
    return static_cast<int64_t>(size);
}

Playlists::Playlist CataloguePlaylistFromObject(const QJsonObject& object)
{
    Playlists::Playlist playlist;
    playlist.id = object.value("id").toInt();
    playlist.name = Text(object.value("name"));
    playlist.image = Text(object.value("image"));
    playlist.content_size_bytes = SizeFromValue(object.value("content_size_bytes"));
    playlist.tracks_count = object.value("tracks_count").toInt();
    playlist.active = object.value("active").toBool();
    return playlist;
}

Playlists::RecommendedPlaylist RecommendedPlaylistFromObject(const QJsonObject& object)
{
    Playlists::RecommendedPlaylist playlist;
    playlist.id = object.value("id").toInt();
    playlist.name = Text(object.value("name"));
    playlist.image = Text(object.value("image"));
    playlist.main = object.value("main").toBool();
    return playlist;
}

Playlists::Track CatalogueTrackFromObject(const QJsonObject& object)
{
    Playlists::Track track;
    track.id = object.value("id").toInt();
    track.name = Text(object.value("name"));
    track.author = Text(object.value("author"));
    track.image = Text(object.value("image"));
    SplitAuthorFromName(track.name, track.author);
    return track;
}

} // namespace

namespace Core::Networking {

QJsonObject JsonConverter::JsonObjectFromDataResponse(const QString& body, const QString& key)
{
    return TopLevelObject(body).value(key).toObject();
}

QJsonArray JsonConverter::ArrayFromDataResponse(const QString& body, const QString& key)
{
    return TopLevelObject(body).value(key).toArray();
}

QString JsonConverter::StringFromResponse(const QString& body, const QString& key)
{
    return TopLevelObject(body).value(key).toString();
}

int JsonConverter::IntFromResponse(const QString& body, const QString& key)
{
    return TopLevelObject(body).value(key).toInt();
}

QJsonObject JsonConverter::DataObjectFromDataResponse(const QString& body)
{
    return JsonObjectFromDataResponse(body, QStringLiteral("data"));
}

std::shared_ptr<PlaybackConfiguration> JsonConverter::PlaybackConfigurationFromResponse(const QString& body)
{
    return PlaybackConfigurationFromBody(body, true);
}

std::shared_ptr<PlaybackConfiguration> JsonConverter::PlaybackConfigurationFromStoredText(const QString& text)
{
    return PlaybackConfigurationFromBody(text, false);
}

std::shared_ptr<PlaybackConfiguration> JsonConverter::PlaybackConfigurationFromBody(const QString& body, bool splitNames)
{
    const QJsonObject object = JsonObjectFromDataResponse(body, QStringLiteral("configuration"));
    auto configuration = std::make_shared<PlaybackConfiguration>();
    configuration->version = object.value("version").toInt();
    configuration->domains = DomainsFromArray(object.value("domains").toArray());
    configuration->schedule = DaysFromArray(object.value("schedule").toArray());
    configuration->playlists = PlaylistsWithTracksFromArray(object.value("playlists").toArray());
    configuration->ads = AdBlocksFromArray(object.value("ads").toArray());
    const QJsonArray content = object.value("content").toArray();
    for (ContentType kind : AllContentTypes())
        configuration->content[kind] = TracksOfKind(content, kind, splitNames);
    return configuration;
}

int JsonConverter::PlaybackConfigurationVersionFromResponse(const QString& body)
{
    return IntFromResponse(body, QStringLiteral("version"));
}

QString JsonConverter::PlaybackConfigurationToString(const PlaybackConfiguration& configuration)
{
    QJsonArray content;
    for (ContentType kind : AllContentTypes()) {
        const auto tracks = configuration.content.find(kind);
        content.append(QJsonObject {
            {"type", TextValue(ContentTypeToString(kind))},
            {"tracks",
             tracks == configuration.content.end() ? QJsonArray() : TracksToArray(tracks->second)},
        });
    }
    const QJsonObject object {
        {"version", IntegerValue(configuration.version)},
        {"domains", DomainsToArray(configuration.domains)},
        {"schedule", DaysToArray(configuration.schedule)},
        {"playlists", PlaylistsWithTracksToArray(configuration.playlists)},
        {"ads", AdBlocksToArray(configuration.ads)},
        {"content", content},
    };
    const QJsonObject document {{"configuration", object}};
    return QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented));
}

std::vector<std::string> JsonConverter::DomainsFromArray(const QJsonArray& array)
{
    std::vector<std::string> domains;
    domains.reserve(array.size());
    for (const QJsonValue& domain : array)
        domains.push_back(Text(domain));
    return domains;
}

QJsonArray JsonConverter::DomainsToArray(const std::vector<std::string>& domains)
{
    QJsonArray array;
    for (const std::string& domain : domains)
        array.append(TextValue(domain));
    return array;
}

std::vector<Day> JsonConverter::DaysFromArray(const QJsonArray& array)
{
    return RecordsFromArray(array, DayFromObject);
}

QJsonArray JsonConverter::DaysToArray(const std::vector<Day>& days)
{
    return RecordsToArray(days, DayToObject);
}

std::vector<PlaybackPeriod> JsonConverter::PlaybackPeriodsFromArray(const QJsonArray& array)
{
    return RecordsFromArray(array, PlaybackPeriodFromObject);
}

QJsonArray JsonConverter::PlaybackPeriodsToArray(const std::vector<PlaybackPeriod>& periods)
{
    return RecordsToArray(periods, PlaybackPeriodToObject);
}

std::vector<Playlist> JsonConverter::PlaylistsWithTracksFromArray(const QJsonArray& array)
{
    return RecordsFromArray(array, PlaylistFromObject);
}

QJsonArray JsonConverter::PlaylistsWithTracksToArray(const std::vector<Playlist>& playlists)
{
    return RecordsToArray(playlists, PlaylistToObject);
}

std::vector<AdBlock> JsonConverter::AdBlocksFromArray(const QJsonArray& array)
{
    return RecordsFromArray(array, AdBlockFromObject);
}

QJsonArray JsonConverter::AdBlocksToArray(const std::vector<AdBlock>& blocks)
{
    return RecordsToArray(blocks, AdBlockToObject);
}

std::vector<Track> JsonConverter::TracksFromArray(const QJsonArray& contentEntries, ContentType kind)
{
    return TracksOfKind(contentEntries, kind, true);
}

std::vector<Track> JsonConverter::TracksOfKind(const QJsonArray& contentEntries, ContentType kind, bool splitNames)
{
    const QString type = QString::fromStdString(ContentTypeToString(kind));
    std::vector<Track> tracks;
    for (const QJsonValue& entryValue : contentEntries) {
        const QJsonObject entry = entryValue.toObject();
        if (entry.value("type").toString() != type)
            continue;
        const QJsonArray entryTracks = entry.value("tracks").toArray();
        tracks.reserve(tracks.size() + entryTracks.size());
        for (const QJsonValue& track : entryTracks)
            tracks.push_back(TrackFromObject(track.toObject(), kind, splitNames));
    }
    return tracks;
}

QJsonArray JsonConverter::TracksToArray(const std::vector<Track>& tracks)
{
    return RecordsToArray(tracks, TrackToObject);
}

std::vector<std::shared_ptr<Auth::Server>> JsonConverter::ServersFromResponse(const QString& body)
{
    return SharedRecordsFromArray(ArrayFromDataResponse(body, QStringLiteral("servers")), ServerFromObject);
}

std::shared_ptr<Auth::PlaybackObject> JsonConverter::PlaybackObjectFromJsonObject(const QJsonObject& object)
{
    return std::make_shared<Auth::PlaybackObject>(PlaybackObjectFromObject(object));
}

std::shared_ptr<Auth::PlaybackObject> JsonConverter::PlaybackObjectFromResponse(const QString& body)
{
    return PlaybackObjectFromJsonObject(JsonObjectFromDataResponse(body, QStringLiteral("object")));
}

std::vector<std::shared_ptr<Auth::PlaybackObject>> JsonConverter::PlaybackObjectsFromResponse(const QString& body)
{
    return SharedRecordsFromArray(ArrayFromDataResponse(body, QStringLiteral("objects")), PlaybackObjectFromObject);
}

std::vector<std::shared_ptr<Auth::BusinessType>> JsonConverter::BusinessTypesFromResponse(const QString& body)
{
    return SharedRecordsFromArray(ArrayFromDataResponse(body, QStringLiteral("business_types")), BusinessTypeFromObject);
}

std::vector<std::shared_ptr<Auth::MusicStyle>> JsonConverter::MusicStylesFromResponse(const QString& body)
{
    return SharedRecordsFromArray(ArrayFromDataResponse(body, QStringLiteral("music_styles")), MusicStyleFromObject);
}

std::string JsonConverter::TokenFromResponse(const QString& body)
{
    return StringFromResponse(body, QStringLiteral("token")).toStdString();
}

std::string JsonConverter::ConfirmationCodeFromResponse(const QString& body)
{
    return StringFromResponse(body, QStringLiteral("code")).toStdString();
}

std::vector<std::shared_ptr<Playlists::Playlist>> JsonConverter::PlaylistsFromResponse(const QString& body)
{
    std::vector<std::shared_ptr<Playlists::Playlist>> playlists;
    for (const Playlists::Playlist& playlist : PlaylistsFromArray(ArrayFromDataResponse(body, QStringLiteral("playlists"))))
        playlists.push_back(std::make_shared<Playlists::Playlist>(playlist));
    return playlists;
}

std::vector<Playlists::Playlist> JsonConverter::PlaylistsFromArray(const QJsonArray& array)
{
    return RecordsFromArray(array, CataloguePlaylistFromObject);
}

std::vector<std::shared_ptr<Playlists::RecommendedPlaylist>>
JsonConverter::RecommendedPlaylistsFromResponse(const QString& body)
{
    return SharedRecordsFromArray(ArrayFromDataResponse(body, QStringLiteral("playlists")), RecommendedPlaylistFromObject);
}

std::shared_ptr<std::vector<Playlists::Track>> JsonConverter::TracksFromResponse(const QString& body)
{
    return std::make_shared<std::vector<Playlists::Track>>(
        PlaylistTracksFromArray(ArrayFromDataResponse(body, QStringLiteral("tracks"))));
}

std::vector<Playlists::Track> JsonConverter::PlaylistTracksFromArray(const QJsonArray& array)
{
    return RecordsFromArray(array, CatalogueTrackFromObject);
}

std::shared_ptr<Playlists::PlaylistsSettings> JsonConverter::PlaylistsSettingsFromResponse(const QString& body)
{
    const QJsonObject settings = JsonObjectFromDataResponse(body, QStringLiteral("settings"));
    auto result = std::make_shared<Playlists::PlaylistsSettings>();
    result->music = ContentPlaylistSettingsFromJson(settings.value("music").toObject());
    result->video = ContentPlaylistSettingsFromJson(settings.value("video").toObject());
    result->photo = ContentPlaylistSettingsFromJson(settings.value("photo").toObject());
    return result;
}

QJsonObject JsonConverter::ContentPlaylistSettingsToJson(const Playlists::ContentPlaylistSettings& settings)
{
    if (!settings.advanced)
        return QJsonObject {{"advanced", false}, {"playlist_id", settings.playlist_id}};
    const auto part = [](int32_t playlistId) { return QJsonObject {{"playlist_id", playlistId}}; };
    return QJsonObject {
        {"advanced", true},
        {"day", part(settings.day_playlist_id)},
        {"night", part(settings.night_playlist_id)},
        {"morning", part(settings.morning_playlist_id)},
        {"evening", part(settings.evening_playlist_id)},
    };
}

QJsonObject JsonConverter::PlaylistsSettingsToJson(const Playlists::PlaylistsSettings& settings)
{
    const QJsonObject contentSettings {
        {"music", ContentPlaylistSettingsToJson(settings.music)},
        {"video", ContentPlaylistSettingsToJson(settings.video)},
        {"photo", ContentPlaylistSettingsToJson(settings.photo)},
    };
    return QJsonObject {{"settings", contentSettings}};
}

std::string JsonConverter::CertificateUrlFromResponse(const QString& body)
{
    return StringFromResponse(body, QStringLiteral("url")).toStdString();
}

LikeStatus JsonConverter::LikeStatusFromResponse(const QString& body)
{
    return LikeStatusFromValue(TopLevelObject(body).value("like_status"));
}

Playlists::ContentPlaylistSettings ContentPlaylistSettingsFromJson(const QJsonObject& object)
{
    Playlists::ContentPlaylistSettings settings;
    settings.advanced = object.value("advanced").toBool();
    if (!settings.advanced) {
        settings.playlist_id = object.value("playlist_id").toInt();
        settings.playlist_name = Text(object.value("playlist_name"));
        return settings;
    }
    const QJsonObject day = object.value("day").toObject();
    const QJsonObject night = object.value("night").toObject();
    const QJsonObject morning = object.value("morning").toObject();
    const QJsonObject evening = object.value("evening").toObject();
    settings.day_playlist_id = day.value("playlist_id").toInt();
    settings.night_playlist_id = night.value("playlist_id").toInt();
    settings.morning_playlist_id = morning.value("playlist_id").toInt();
    settings.evening_playlist_id = evening.value("playlist_id").toInt();
    settings.day_playlist_name = Text(day.value("playlist_name"));
    settings.night_playlist_name = Text(night.value("playlist_name"));
    settings.morning_playlist_name = Text(morning.value("playlist_name"));
    settings.evening_playlist_name = Text(evening.value("playlist_name"));
    return settings;
}

} // namespace Core::Networking
