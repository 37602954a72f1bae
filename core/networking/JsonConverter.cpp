/*
 * Turns JSON text into the player's records and several of those records back into JSON. A few
 * small readers carry the rest: a missing or mistyped value becomes empty text, 0, false or an
 * empty container, so reading goes on whatever the input is. Whole configurations go through one
 * common routine that also passes a ReadRecord down, which keeps the path of the first required
 * member of the wrong shape. Track names of the form "Author - Title" are split when a response is
 * read and left alone when stored text is read. No state outlives a call.
 */
#include "core/networking/JsonConverter.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace Core::DataTypes;
using namespace Core::DataTypes::Playback;

namespace {

// Parse errors are not reported: text that is not JSON, or whose top level is an array, gives an
// empty object in which every look-up finds nothing. QJsonDocument reads UTF-8 bytes, hence the
// conversion.
QJsonObject TopLevelObject(const QString& body)
{
    return QJsonDocument::fromJson(body.toUtf8()).object();
}

// Anything but a JSON string gives empty text: the number 5 reads as "", not as "5".
std::string Text(const QJsonValue& value)
{
    return value.toString().toStdString();
}

// Lookups of a key in an object by the reading rules; a Latin-1 key is looked up without
// building a QString for it, which counts in configurations of thousands of tracks.
QJsonValue Value(const QJsonObject& object, const char* key)
{
    // A missing key gives an undefined value. The conversions turn it into their defaults, and
    // Required counts it as a value of the wrong type.
    return object.value(QLatin1String(key));
}

std::string Text(const QJsonObject& object, const char* key)
{
    return Text(Value(object, key));
}

// A missing key, text such as "7" and a number with a fraction such as 1.5 all read 0, so the
// result does not tell a real 0 from an absent value.
int Integer(const QJsonObject& object, const char* key)
{
    return Value(object, key).toInt();
}

// Only the JSON value true reads as true; the number 1 and the text "true" read as false.
bool Flag(const QJsonObject& object, const char* key)
{
    return Value(object, key).toBool();
}

// Null, a missing key and a value that is not an array all give an empty array, so callers can
// loop over the result without a check.
QJsonArray Array(const QJsonObject& object, const char* key)
{
    return Value(object, key).toArray();
}

QJsonObject Object(const QJsonObject& object, const char* key)
{
    return Value(object, key).toObject();
}

// What the configuration reader met that was not of the shape it reads: the first member it takes
// apart that was missing or of another type, by its path of keys ("configuration.ads.tracks"; an
// element of an array is noted as the array). Read as empty, such a member would pass for a
// configuration without days or tracks.
class ReadRecord {
public:
    // Later mismatches are ignored because they are often the result of the first. Without the key
    // "configuration", the record stays at "configuration" even though "configuration.version"
    // fails right after it.
    void Expect(bool shaped, const char* path)
    {
        if (!shaped && !malformed)
            malformed = path;
    }
    // Gives a null QString while nothing has been noted, so a caller can test the result with
    // isEmpty().
    QString MalformedMember() const { return QString::fromLatin1(malformed); }

private:
    // The pointer is kept and the text is not copied, so a path must outlive the record. The
    // callers pass string literals.
    const char* malformed = nullptr;
};

// A member that the configuration reader requires to be of the given type, named by its path; the
// last key of the path is its key in the object.
QJsonValue Required(const QJsonObject& object, const char* path, QJsonValue::Type type, ReadRecord& record)
{
    // For "configuration.ads.tracks" the key is "tracks"; a path without a dot, such as
    // "configuration", is the key itself.
    const char* dot = std::strrchr(path, '.');
    const QJsonValue value = Value(object, dot ? dot + 1 : path);
    // A value of the wrong type is still returned. The caller's conversion then gives its default,
    // so reading continues and only the record tells what happened.
    record.Expect(value.type() == type, path);
    return value;
}

// JSON has one number type, so 2.5 passes the check without a note and still reads 0.
int Integer(const QJsonObject& object, const char* path, ReadRecord& record)
{
    return Required(object, path, QJsonValue::Double, record).toInt();
}

std::string Text(const QJsonObject& object, const char* path, ReadRecord& record)
{
    return Text(Required(object, path, QJsonValue::String, record));
}

QJsonArray Array(const QJsonObject& object, const char* path, ReadRecord& record)
{
    return Required(object, path, QJsonValue::Array, record).toArray();
}

QJsonObject Object(const QJsonObject& object, const char* path, ReadRecord& record)
{
    return Required(object, path, QJsonValue::Object, record).toObject();
}

QJsonValue TextValue(const std::string& text)
{
    return QString::fromStdString(text);
}

// The service's integers are 32-bit; wider fields are written back as their 32-bit value.
QJsonValue IntegerValue(int64_t value)
{
    // Values within 32 bits pass unchanged, while 4294967301, which is 2^32 + 5, comes out as 5.
    return static_cast<int32_t>(value);
}

// Qt tells a key whose value is null from a key that is absent, so both cases have to be tested.
bool IsNullOrMissing(const QJsonValue& value)
{
    return value.isNull() || value.isUndefined();
}

// A value that is present but not true counts as Disliked, even a number or a text, because toBool
// gives false for it. TrackToObject writes the three states back as null, false and true.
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
    // The spaces are part of the separator, so a hyphen inside a word does not split a name.
    const std::string separator = " - ";
    const size_t position = name.find(separator);
    // In "Author - " the separator is at 6, and 6 + 3 equals the length 9, so nothing would be
    // left for the title. On this return both strings keep what they held.
    if (position == std::string::npos || position == 0 || position + separator.size() >= name.size())
        return;
    // The author has to be copied out before the erase removes it from the name. "A - B - C" gives
    // the author "A" and the name "B - C". Splitting that name again would replace "A" with "B",
    // so a name may go through here only once.
    author = name.substr(0, position);
    name.erase(0, position + separator.size());
}

// The records of an array, each read from its element by read; an element that is not an object is
// noted as the array, by its path.
template <typename Read>
auto RecordsFromArray(const QJsonArray& array, const char* path, ReadRecord& record, Read read)
{
    // The element type is whatever read returns, so a lambda that captures a ReadRecord serves as
    // well as a plain function.
    std::vector<decltype(read(QJsonObject()))> records;
    records.reserve(array.size());
    for (const QJsonValue& element : array) {
        record.Expect(element.isObject(), path);
        // An element of the wrong type is read as an empty object and not skipped, so there are as
        // many records as elements and their positions match.
        records.push_back(read(element.toObject()));
    }
    return records;
}

// For readers that take no record. Record is deduced from the function pointer, so a lambda does
// not fit here and has to use the four-argument form. Whatever that form notes is dropped on
// return.
template <typename Record>
std::vector<Record> RecordsFromArray(const QJsonArray& array, Record (*read)(const QJsonObject&))
{
    ReadRecord unchecked;
    return RecordsFromArray(array, "", unchecked, read);
}

// The records of the member at path, which the configuration reader requires to be an array of
// objects.
template <typename Read>
auto Records(const QJsonObject& object, const char* path, ReadRecord& record, Read read)
{
    return RecordsFromArray(Array(object, path, record), path, record, read);
}

// Each element gets an object of its own and no pointer is null; an element that is not an object
// yields a record read from an empty one.
template <typename Record>
std::vector<std::shared_ptr<Record>> SharedRecordsFromArray(const QJsonArray& array, Record (*read)(const QJsonObject&))
{
    std::vector<std::shared_ptr<Record>> records;
    records.reserve(array.size());
    for (const QJsonValue& element : array)
        records.push_back(std::make_shared<Record>(read(element.toObject())));
    return records;
}

// An empty vector gives an empty array. The keys of the configuration therefore stay present when
// there is nothing to list, and the reader requires those arrays to be there.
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
    period.name = Text(object, "name");
    period.start_time_str = Text(object, "start_time_str");
    period.end_time_str = Text(object, "end_time_str");
    period.content_volume = Integer(object, "content_volume");
    period.ads_volume = Integer(object, "ads_volume");
    // A period outside every schedule comes with null in these keys or without them; it keeps
    // the defaults, -1 and the empty name, so that the schedule views leave it out.
    const QJsonValue scheduleId = Value(object, "schedule_id");
    const QJsonValue scheduleName = Value(object, "schedule_name");
    // Both values are needed: an id without a name leaves both fields at their defaults. A period
    // written out with -1 and an empty name passes this test when read back and gets the same two
    // values again.
    if (!IsNullOrMissing(scheduleId) && !IsNullOrMissing(scheduleName)) {
        period.schedule_id = scheduleId.toInt();
        period.schedule_name = Text(scheduleName);
    }
    // All three kinds are set, with 0 where the id is missing or null.
    period.playlist_ids[Music] = Integer(object, "music_playlist_id");
    period.playlist_ids[Video] = Integer(object, "video_playlist_id");
    period.playlist_ids[Photo] = Integer(object, "photo_playlist_id");
    return period;
}

// Uses find because operator[] cannot be used on a const map. A kind that is absent is written as
// 0, the value the reader also gives for a missing id.
int32_t PlaylistIdOf(const PlaybackPeriod& period, ContentType kind)
{
    const auto found = period.playlist_ids.find(kind);
    return found == period.playlist_ids.end() ? 0 : found->second;
}

QJsonObject PlaybackPeriodToObject(const PlaybackPeriod& period)
{
    return QJsonObject {
        {QStringLiteral("name"), TextValue(period.name)},
        {QStringLiteral("start_time_str"), TextValue(period.start_time_str)},
        {QStringLiteral("end_time_str"), TextValue(period.end_time_str)},
        {QStringLiteral("content_volume"), period.content_volume},
        {QStringLiteral("ads_volume"), period.ads_volume},
        {QStringLiteral("schedule_id"), period.schedule_id},
        {QStringLiteral("schedule_name"), TextValue(period.schedule_name)},
        {QStringLiteral("music_playlist_id"), PlaylistIdOf(period, Music)},
        {QStringLiteral("video_playlist_id"), PlaylistIdOf(period, Video)},
        {QStringLiteral("photo_playlist_id"), PlaylistIdOf(period, Photo)},
    };
}

// Only "periods" is checked for its shape; the other fields fall back to defaults without a note.
// An empty array of periods is accepted, a missing one is noted.
Day DayFromObject(const QJsonObject& object, ReadRecord& record)
{
    Day day;
    day.day_of_week = Text(object, "day_of_week");
    day.day_of_week_id = Integer(object, "day_of_week_id");
    day.date = Text(object, "date");
    day.schedule_name = Text(object, "schedule_name");
    day.schedule_id = Integer(object, "schedule_id");
    day.periods = Records(object, "configuration.schedule.periods", record, PlaybackPeriodFromObject);
    return day;
}

// The keys have to match those in DayFromObject. A key changed on one side only would read back as
// a default, and for any field but "periods" the record would not show it.
QJsonObject DayToObject(const Day& day)
{
    return QJsonObject {
        {QStringLiteral("day_of_week"), TextValue(day.day_of_week)},
        {QStringLiteral("day_of_week_id"), day.day_of_week_id},
        {QStringLiteral("date"), TextValue(day.date)},
        {QStringLiteral("schedule_name"), TextValue(day.schedule_name)},
        {QStringLiteral("schedule_id"), day.schedule_id},
        {QStringLiteral("periods"), Core::Networking::JsonConverter::PlaybackPeriodsToArray(day.periods)},
    };
}

// The tracks of a playlist are bare numbers and not objects, so they are read in a loop here
// instead of through Records.
Playlist PlaylistFromObject(const QJsonObject& object, ReadRecord& record)
{
    Playlist playlist;
    playlist.id = Integer(object, "id");
    playlist.name = Text(object, "name");
    playlist.content_type = ContentTypeFromString(Text(object, "content_type"));
    playlist.image = Text(object, "image");
    const char* tracksPath = "configuration.playlists.tracks";
    const QJsonArray tracks = Array(object, tracksPath, record);
    playlist.tracks.reserve(tracks.size());
    for (const QJsonValue& track : tracks) {
        record.Expect(track.isDouble(), tracksPath);
        // An element that is not a number stays in the list as 0, so the other tracks keep their
        // positions.
        playlist.tracks.push_back(track.toInt());
    }
    return playlist;
}

QJsonObject PlaylistToObject(const Playlist& playlist)
{
    QJsonArray tracks;
    for (int64_t track : playlist.tracks)
        tracks.append(IntegerValue(track));
    return QJsonObject {
        {QStringLiteral("id"), IntegerValue(playlist.id)},
        {QStringLiteral("name"), TextValue(playlist.name)},
        {QStringLiteral("content_type"), TextValue(ContentTypeToString(playlist.content_type))},
        {QStringLiteral("image"), TextValue(playlist.image)},
        {QStringLiteral("tracks"), tracks},
    };
}

// Takes no record because neither field is required; that the entry itself is an object has been
// checked by Records.
AdBlockTrackEntry AdBlockTrackEntryFromObject(const QJsonObject& object)
{
    AdBlockTrackEntry entry;
    entry.track = Integer(object, "track");
    entry.date = Text(object, "date");
    return entry;
}

QJsonObject AdBlockTrackEntryToObject(const AdBlockTrackEntry& entry)
{
    return QJsonObject {
        {QStringLiteral("track"), IntegerValue(entry.track)},
        {QStringLiteral("date"), TextValue(entry.date)},
    };
}

// The list of tracks must be an array of objects. The name, the start time and the flag may be
// missing and then read as empty text or false.
AdBlock AdBlockFromObject(const QJsonObject& object, ReadRecord& record)
{
    AdBlock block;
    block.name = Text(object, "name");
    block.interrupt_content = Flag(object, "interrupt_content");
    block.start_time_str = Text(object, "start_time_str");
    block.tracks = Records(object, "configuration.ads.tracks", record, AdBlockTrackEntryFromObject);
    return block;
}

QJsonObject AdBlockToObject(const AdBlock& block)
{
    return QJsonObject {
        {QStringLiteral("name"), TextValue(block.name)},
        {QStringLiteral("interrupt_content"), block.interrupt_content},
        {QStringLiteral("start_time_str"), TextValue(block.start_time_str)},
        {QStringLiteral("tracks"), RecordsToArray(block.tracks, AdBlockTrackEntryToObject)},
    };
}

// The kind comes from the caller, since it belongs to the content entry that holds the track and
// is not read from the track's own object.
Track TrackFromObject(const QJsonObject& object, ContentType kind, bool splitNames)
{
    Track track;
    track.id = Integer(object, "id");
    track.name = Text(object, "name");
    track.author = Text(object, "author");
    track.shop_id = Integer(object, "shop_id");
    track.path = Text(object, "path");
    track.image = Text(object, "image");
    track.file_size_bytes = Integer(object, "file_size_bytes");
    track.md5 = Text(object, "md5");
    track.uploaded_by_user = Flag(object, "uploaded_by_user");
    track.content_type = kind;
    track.liked = LikeStatusFromValue(Value(object, "liked"));
    // Has to come after both fields are read, as a split overwrites the author taken from the
    // object. A name without the separator leaves that author in place.
    if (splitNames)
        SplitAuthorFromName(track.name, track.author);
    return track;
}

// The tracks of every content entry whose "type" is the text of the kind, in order.
std::vector<Track> TracksOfKind(const QJsonArray& contentEntries, ContentType kind, bool splitNames,
                                ReadRecord& record)
{
    const std::string type = ContentTypeToString(kind);
    const char* tracksPath = "configuration.content.tracks";
    std::vector<Track> tracks;
    for (const QJsonValue& entryValue : contentEntries) {
        record.Expect(entryValue.isObject(), "configuration.content");
        const QJsonObject entry = entryValue.toObject();
        // The type is checked before the entry can be skipped, so a missing type is noted on the
        // first pass over the entries. The tracks of an entry of another kind are not looked at in
        // this pass.
        if (Text(entry, "configuration.content.type", record) != type)
            continue;
        const QJsonArray entryTracks = Array(entry, tracksPath, record);
        // Several entries may have the same kind and their tracks are joined: with 10 tracks read
        // and 5 more in this entry, room is made for 15.
        tracks.reserve(tracks.size() + entryTracks.size());
        for (const QJsonValue& track : entryTracks) {
            record.Expect(track.isObject(), tracksPath);
            tracks.push_back(TrackFromObject(track.toObject(), kind, splitNames));
        }
    }
    return tracks;
}

// The configuration under the top-level key "configuration"; what was not of the shape read here
// goes into record.
std::shared_ptr<PlaybackConfiguration> ConfigurationFromBody(const QString& body, bool splitNames, ReadRecord& record)
{
    // If the key is missing, the rest is read from an empty object. The caller then gets a
    // configuration of version 0 with empty lists, not a null pointer.
    const QJsonObject object = Object(TopLevelObject(body), "configuration", record);
    auto configuration = std::make_shared<PlaybackConfiguration>();
    configuration->version = Integer(object, "configuration.version", record);
    // Not required: without domains the files wait for a configuration that has them.
    configuration->domains = Core::Networking::JsonConverter::DomainsFromArray(Array(object, "domains"));
    // The record keeps the first mismatch, so the order of these reads decides which one is named:
    // with faults in both the schedule and the ads, the schedule is reported.
    configuration->schedule = Records(object, "configuration.schedule", record,
                                      [&record](const QJsonObject& day) { return DayFromObject(day, record); });
    configuration->playlists = Records(object, "configuration.playlists", record, [&record](const QJsonObject& list) {
        return PlaylistFromObject(list, record);
    });
    configuration->ads = Records(object, "configuration.ads", record,
                                 [&record](const QJsonObject& block) { return AdBlockFromObject(block, record); });
    const QJsonArray content = Array(object, "configuration.content", record);
    // Goes through the entries once for each kind, so content gets a list for every kind, empty if
    // no entry has it. A malformed list of tracks is noted in the pass of its own kind, which may
    // come after a fault found further down the array.
    for (ContentType kind : AllContentTypes())
        configuration->content[kind] = TracksOfKind(content, kind, splitNames, record);
    return configuration;
}

// The content type is left out here because the surrounding content entry carries it as "type".
QJsonObject TrackToObject(const Track& track)
{
    QJsonObject object {
        {QStringLiteral("id"), IntegerValue(track.id)},
        {QStringLiteral("name"), TextValue(track.name)},
        {QStringLiteral("author"), TextValue(track.author)},
        {QStringLiteral("shop_id"), IntegerValue(track.shop_id)},
        {QStringLiteral("path"), TextValue(track.path)},
        {QStringLiteral("image"), TextValue(track.image)},
        {QStringLiteral("file_size_bytes"), IntegerValue(track.file_size_bytes)},
        {QStringLiteral("md5"), TextValue(track.md5)},
        {QStringLiteral("uploaded_by_user"), track.uploaded_by_user},
    };
    // Neutral is written as an explicit null. LikeStatusFromValue treats null and a missing key
    // alike, so all three states survive a write and a read.
    switch (track.liked) {
    case Neutral: object.insert(QStringLiteral("liked"), QJsonValue::Null); break;
    case Disliked: object.insert(QStringLiteral("liked"), false); break;
    case Liked: object.insert(QStringLiteral("liked"), true); break;
    }
    return object;
}

// This and the other flat readers below keep no record, so an absent field looks the same as one
// sent empty, zero or false.
Auth::Server ServerFromObject(const QJsonObject& object)
{
    Auth::Server server;
    server.id = Integer(object, "id");
    server.name = Text(object, "name");
    server.url = Text(object, "url");
    server.email = Text(object, "email");
    server.phone = Text(object, "phone");
    server.privacy_policy_url = Text(object, "privacy_policy_url");
    server.landing_url = Text(object, "landing_url");
    server.is_primary = Flag(object, "is_primary");
    server.phone_country_code = Text(object, "phone_country_code");
    server.phone_symbol_len = Integer(object, "phone_symbol_len");
    return server;
}

Auth::PlaybackObject PlaybackObjectFromObject(const QJsonObject& object)
{
    Auth::PlaybackObject playbackObject;
    playbackObject.id = Integer(object, "id");
    playbackObject.name = Text(object, "name");
    playbackObject.address = Text(object, "address");
    playbackObject.code = Text(object, "code");
    playbackObject.contract_number = Text(object, "contract_number");
    playbackObject.image = Text(object, "image");
    playbackObject.logo = Text(object, "logo");
    playbackObject.disable_player_control = Flag(object, "disable_player_control");
    playbackObject.organization_name = Text(object, "organization_name");
    return playbackObject;
}

Auth::BusinessType BusinessTypeFromObject(const QJsonObject& object)
{
    Auth::BusinessType businessType;
    businessType.id = Integer(object, "id");
    businessType.name = Text(object, "name");
    businessType.image = Text(object, "image");
    businessType.icon_dark_theme = Text(object, "icon_dark_theme");
    businessType.icon_light_theme = Text(object, "icon_light_theme");
    return businessType;
}

Auth::MusicStyle MusicStyleFromObject(const QJsonObject& object)
{
    Auth::MusicStyle musicStyle;
    musicStyle.id = Integer(object, "id");
    musicStyle.name = Text(object, "name");
    musicStyle.image = Text(object, "image");
    return musicStyle;
}

// Sizes are the one integer read through a double, so sizes beyond 32 bits survive. A number
// beyond the 64-bit range is no size and reads 0, like other values that are no size.
int64_t SizeFromValue(const QJsonValue& value)
{
    // Drops the fraction, so 1.9 gives 1, while 5000000000, too large for 32 bits, is kept. A
    // double holds whole numbers exactly up to 2^53.
    const double size = std::trunc(value.toDouble(0.0));
    constexpr double limit = 9223372036854775808.0; // 2^63
    // The test is negated so that NaN, which fails every comparison, also ends in 0. The bound is
    // 2^63 because a double holds it exactly, unlike the largest int64_t, 2^63 - 1. Casting a
    // value outside the range would be undefined behaviour.
    if (!(size > -limit && size < limit))
        return 0;
    return static_cast<int64_t>(size);
}

// This is the catalogue's playlist, a different type from the playlist of a configuration: it has
// the number and total size of its tracks but not the tracks themselves.
Playlists::Playlist CataloguePlaylistFromObject(const QJsonObject& object)
{
    Playlists::Playlist playlist;
    playlist.id = Integer(object, "id");
    playlist.name = Text(object, "name");
    playlist.image = Text(object, "image");
    playlist.content_size_bytes = SizeFromValue(Value(object, "content_size_bytes"));
    playlist.tracks_count = Integer(object, "tracks_count");
    playlist.active = Flag(object, "active");
    return playlist;
}

Playlists::RecommendedPlaylist RecommendedPlaylistFromObject(const QJsonObject& object)
{
    Playlists::RecommendedPlaylist playlist;
    playlist.id = Integer(object, "id");
    playlist.name = Text(object, "name");
    playlist.image = Text(object, "image");
    playlist.main = Flag(object, "main");
    return playlist;
}

Playlists::Track CatalogueTrackFromObject(const QJsonObject& object)
{
    Playlists::Track track;
    track.id = Integer(object, "id");
    track.name = Text(object, "name");
    track.author = Text(object, "author");
    track.image = Text(object, "image");
    // There is no switch for the split as there is for configuration tracks, because the converter
    // has no function that writes catalogue tracks back to JSON.
    SplitAuthorFromName(track.name, track.author);
    return track;
}

} // namespace

namespace Core::Networking {

// A missing key and a value of another type both give an empty object. The whole body is parsed on
// each call, so taking several keys this way parses it several times.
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

// Gives 0 if the body is not JSON or the key is not a whole number.
int JsonConverter::IntFromResponse(const QString& body, const QString& key)
{
    return TopLevelObject(body).value(key).toInt();
}

QJsonObject JsonConverter::DataObjectFromDataResponse(const QString& body)
{
    return JsonObjectFromDataResponse(body, "data");
}

// Splits the track names and drops what the record noted, so a malformed body cannot be told from
// an empty configuration. The overload with malformedMember makes that difference visible.
std::shared_ptr<PlaybackConfiguration> JsonConverter::PlaybackConfigurationFromResponse(const QString& body)
{
    ReadRecord unchecked;
    return ConfigurationFromBody(body, true, unchecked);
}

std::shared_ptr<PlaybackConfiguration> JsonConverter::PlaybackConfigurationFromResponse(const QString& body,
                                                                                       QString& malformedMember)
{
    ReadRecord record;
    auto configuration = ConfigurationFromBody(body, true, record);
    // Set on every call, so text left from an earlier one is replaced. It is empty when all
    // required members had the right shape; the configuration is returned in either case.
    malformedMember = record.MalformedMember();
    return configuration;
}

// The names are not split because the text was written after a split. A track with the author "A"
// and the name "B - C" would otherwise come back with the author "B" and the name "C".
std::shared_ptr<PlaybackConfiguration> JsonConverter::PlaybackConfigurationFromStoredText(const QString& text)
{
    ReadRecord unchecked;
    return ConfigurationFromBody(text, false, unchecked);
}

// Looks for "version" at the top level of the body, whereas a full configuration has it inside
// "configuration".
int JsonConverter::PlaybackConfigurationVersionFromResponse(const QString& body)
{
    return IntFromResponse(body, "version");
}

// Writes the structure that ConfigurationFromBody requires, including the outer key
// "configuration", so a key changed here has to be changed there too.
QString JsonConverter::PlaybackConfigurationToString(const PlaybackConfiguration& configuration)
{
    QJsonArray content;
    for (ContentType kind : AllContentTypes()) {
        const auto tracks = configuration.content.find(kind);
        // A kind without tracks still gets an entry with an empty array. The configuration is
        // const, so the kind is looked up with find, which adds nothing to the map.
        content.append(QJsonObject {
            {QStringLiteral("type"), TextValue(ContentTypeToString(kind))},
            {"tracks",
             tracks == configuration.content.end() ? QJsonArray() : TracksToArray(tracks->second)},
        });
    }
    const QJsonObject object {
        {QStringLiteral("version"), IntegerValue(configuration.version)},
        {QStringLiteral("domains"), DomainsToArray(configuration.domains)},
        {QStringLiteral("schedule"), DaysToArray(configuration.schedule)},
        {QStringLiteral("playlists"), PlaylistsWithTracksToArray(configuration.playlists)},
        {QStringLiteral("ads"), AdBlocksToArray(configuration.ads)},
        {QStringLiteral("content"), content},
    };
    const QJsonObject document {{QStringLiteral("configuration"), object}};
    return QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented));
}

// A domain that is not text becomes an empty string and is not dropped, so the list is as long as
// the array.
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

// DayFromObject needs a record as its second argument, hence the lambda. Capturing it by reference
// is enough because the lambda runs only during this call.
std::vector<Day> JsonConverter::DaysFromArray(const QJsonArray& array)
{
    ReadRecord unchecked;
    return RecordsFromArray(array, "", unchecked,
                            [&unchecked](const QJsonObject& day) { return DayFromObject(day, unchecked); });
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
    ReadRecord unchecked;
    return RecordsFromArray(array, "", unchecked, [&unchecked](const QJsonObject& playlist) {
        return PlaylistFromObject(playlist, unchecked);
    });
}

QJsonArray JsonConverter::PlaylistsWithTracksToArray(const std::vector<Playlist>& playlists)
{
    return RecordsToArray(playlists, PlaylistToObject);
}

std::vector<AdBlock> JsonConverter::AdBlocksFromArray(const QJsonArray& array)
{
    ReadRecord unchecked;
    return RecordsFromArray(array, "", unchecked,
                            [&unchecked](const QJsonObject& block) { return AdBlockFromObject(block, unchecked); });
}

QJsonArray JsonConverter::AdBlocksToArray(const std::vector<AdBlock>& blocks)
{
    return RecordsToArray(blocks, AdBlockToObject);
}

// Expects the content entries with their "type" and "tracks", not a bare array of tracks. It
// splits names, so entries whose names are already split would go through the split a second time.
std::vector<Track> JsonConverter::TracksFromArray(const QJsonArray& contentEntries, ContentType kind)
{
    ReadRecord unchecked;
    return TracksOfKind(contentEntries, kind, true, unchecked);
}

// Not the inverse of TracksFromArray: it gives only the inner array, and the caller has to put it
// into an entry with its "type", as PlaybackConfigurationToString does.
QJsonArray JsonConverter::TracksToArray(const std::vector<Track>& tracks)
{
    return RecordsToArray(tracks, TrackToObject);
}

// A body without "servers" gives an empty list, the same result as a list that was sent empty.
std::vector<std::shared_ptr<Auth::Server>> JsonConverter::ServersFromResponse(const QString& body)
{
    return SharedRecordsFromArray(ArrayFromDataResponse(body, "servers"), ServerFromObject);
}

std::shared_ptr<Auth::PlaybackObject> JsonConverter::PlaybackObjectFromJsonObject(const QJsonObject& object)
{
    return std::make_shared<Auth::PlaybackObject>(PlaybackObjectFromObject(object));
}

// The pointer is not null even if "object" is missing; the record then has empty texts, false
// flags and the id 0.
std::shared_ptr<Auth::PlaybackObject> JsonConverter::PlaybackObjectFromResponse(const QString& body)
{
    return PlaybackObjectFromJsonObject(JsonObjectFromDataResponse(body, "object"));
}

std::vector<std::shared_ptr<Auth::PlaybackObject>> JsonConverter::PlaybackObjectsFromResponse(const QString& body)
{
    return SharedRecordsFromArray(ArrayFromDataResponse(body, "objects"), PlaybackObjectFromObject);
}

std::vector<std::shared_ptr<Auth::BusinessType>> JsonConverter::BusinessTypesFromResponse(const QString& body)
{
    return SharedRecordsFromArray(ArrayFromDataResponse(body, "business_types"), BusinessTypeFromObject);
}

std::vector<std::shared_ptr<Auth::MusicStyle>> JsonConverter::MusicStylesFromResponse(const QString& body)
{
    return SharedRecordsFromArray(ArrayFromDataResponse(body, "music_styles"), MusicStyleFromObject);
}

std::string JsonConverter::TokenFromResponse(const QString& body)
{
    return StringFromResponse(body, "token").toStdString();
}

std::string JsonConverter::ConfirmationCodeFromResponse(const QString& body)
{
    return StringFromResponse(body, "code").toStdString();
}

std::vector<std::shared_ptr<Playlists::Playlist>> JsonConverter::PlaylistsFromResponse(const QString& body)
{
    std::vector<std::shared_ptr<Playlists::Playlist>> playlists;
    // Each playlist is copied into an object of its own, so a caller may keep one without holding
    // the whole list.
    for (const Playlists::Playlist& playlist : PlaylistsFromArray(ArrayFromDataResponse(body, "playlists")))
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
    return SharedRecordsFromArray(ArrayFromDataResponse(body, "playlists"), RecommendedPlaylistFromObject);
}

// One pointer owns the whole vector, unlike PlaylistsFromResponse, where each record has its own.
std::shared_ptr<std::vector<Playlists::Track>> JsonConverter::TracksFromResponse(const QString& body)
{
    return std::make_shared<std::vector<Playlists::Track>>(
        PlaylistTracksFromArray(ArrayFromDataResponse(body, "tracks")));
}

std::vector<Playlists::Track> JsonConverter::PlaylistTracksFromArray(const QJsonArray& array)
{
    return RecordsFromArray(array, CatalogueTrackFromObject);
}

// A kind missing from "settings" reads as not advanced with the playlist id 0, so the result has
// all three kinds.
std::shared_ptr<Playlists::PlaylistsSettings> JsonConverter::PlaylistsSettingsFromResponse(const QString& body)
{
    const QJsonObject settings = JsonObjectFromDataResponse(body, "settings");
    auto result = std::make_shared<Playlists::PlaylistsSettings>();
    result->music = ContentPlaylistSettingsFromJson(Object(settings, "music"));
    result->video = ContentPlaylistSettingsFromJson(Object(settings, "video"));
    result->photo = ContentPlaylistSettingsFromJson(Object(settings, "photo"));
    return result;
}

// Writes only the form in use: one id, or four ids by part of the day. Playlist names are left
// out, so they come back empty if this object is read again.
QJsonObject JsonConverter::ContentPlaylistSettingsToJson(const Playlists::ContentPlaylistSettings& settings)
{
    if (!settings.advanced)
        return QJsonObject {{QStringLiteral("advanced"), false}, {QStringLiteral("playlist_id"), settings.playlist_id}};
    // Each part is an object and not a bare number because the reader looks for "playlist_id"
    // inside "day", "night", "morning" and "evening".
    const auto part = [](int32_t playlistId) { return QJsonObject {{QStringLiteral("playlist_id"), playlistId}}; };
    return QJsonObject {
        {QStringLiteral("advanced"), true},
        {QStringLiteral("day"), part(settings.day_playlist_id)},
        {QStringLiteral("night"), part(settings.night_playlist_id)},
        {QStringLiteral("morning"), part(settings.morning_playlist_id)},
        {QStringLiteral("evening"), part(settings.evening_playlist_id)},
    };
}

// Puts the three kinds under "settings", the key from which PlaylistsSettingsFromResponse takes
// them.
QJsonObject JsonConverter::PlaylistsSettingsToJson(const Playlists::PlaylistsSettings& settings)
{
    const QJsonObject contentSettings {
        {QStringLiteral("music"), ContentPlaylistSettingsToJson(settings.music)},
        {QStringLiteral("video"), ContentPlaylistSettingsToJson(settings.video)},
        {QStringLiteral("photo"), ContentPlaylistSettingsToJson(settings.photo)},
    };
    return QJsonObject {{QStringLiteral("settings"), contentSettings}};
}

std::string JsonConverter::CertificateUrlFromResponse(const QString& body)
{
    return StringFromResponse(body, "url").toStdString();
}

// A body that cannot be parsed or has no "like_status" gives Neutral, so a failed read looks like
// a track without a rating.
LikeStatus JsonConverter::LikeStatusFromResponse(const QString& body)
{
    return LikeStatusFromValue(Value(TopLevelObject(body), "like_status"));
}

QJsonObject JsonConverter::ReportToJson(const Core::Statistics::Report& report)
{
    return QJsonObject{
        {"volume", report.volume},
        {"type", QString::fromStdString(report.type)},
        {"time", QString::fromStdString(report.time)},
        {"date", QString::fromStdString(report.date)},
        {"track_id", report.track_id},
        {"shop_id", report.shop_id},
    };
}

Playlists::ContentPlaylistSettings ContentPlaylistSettingsFromJson(const QJsonObject& object)
{
    Playlists::ContentPlaylistSettings settings;
    settings.advanced = Flag(object, "advanced");
    // A missing flag, or a missing object, takes this branch. The ids and names for the parts of
    // the day are then not read, even if the object has them.
    if (!settings.advanced) {
        settings.playlist_id = Integer(object, "playlist_id");
        settings.playlist_name = Text(object, "playlist_name");
        return settings;
    }
    // A part that is missing gives an empty object, from which the id reads 0 and the name reads
    // empty, without touching the other three parts.
    const QJsonObject day = Object(object, "day");
    const QJsonObject night = Object(object, "night");
    const QJsonObject morning = Object(object, "morning");
    const QJsonObject evening = Object(object, "evening");
    settings.day_playlist_id = Integer(day, "playlist_id");
    settings.night_playlist_id = Integer(night, "playlist_id");
    settings.morning_playlist_id = Integer(morning, "playlist_id");
    settings.evening_playlist_id = Integer(evening, "playlist_id");
    settings.day_playlist_name = Text(day, "playlist_name");
    settings.night_playlist_name = Text(night, "playlist_name");
    settings.morning_playlist_name = Text(morning, "playlist_name");
    settings.evening_playlist_name = Text(evening, "playlist_name");
    return settings;
}

} // namespace Core::Networking
