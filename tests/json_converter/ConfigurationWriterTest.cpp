/*
 * Checks the JSON that JsonConverter writes for a PlaybackConfiguration. Helpers build sample
 * configurations in memory and take the written text apart with Qt's own parser, so the checks on
 * shape don't depend on the converter's readers. The later tests do feed written output back
 * through those readers, to show what survives a save and a load. Tests share no state: each one
 * builds its own values, so they can run in any order.
 */
#include "ConfigurationWriterTest.h"

#include "core/networking/JsonConverter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Core::DataTypes::Playback;
using Core::Networking::JsonConverter;

// Lets QTest keep a whole configuration in a table column: addColumn and QFETCH find the type
// through Qt's metatype system. The macro has to stay outside any namespace.
Q_DECLARE_METATYPE(PlaybackConfiguration)

namespace {

// Parses with QJsonDocument rather than the converter, so a mistake shared by its writer and
// reader can't hide. Invalid text or a missing outer key ends as an empty object, which makes the
// caller's checks fail instead of crashing.
QJsonObject WrittenConfiguration(const PlaybackConfiguration& configuration)
{
    const QString text = JsonConverter::PlaybackConfigurationToString(configuration);
    return QJsonDocument::fromJson(text.toUtf8()).object().value("configuration").toObject();
}

QJsonObject FirstWrittenTrack(const QJsonObject& written, ContentType kind)
{
    // The enum value doubles as the position in the content array, so Music picks the entry at
    // index 1, after "clip". If the entry or its first track is missing, the chain of undefined
    // values ends in an empty object.
    return written.value("content").toArray().at(kind)["tracks"][0].toObject();
}

PlaybackConfiguration WithAllKinds()
{
    PlaybackConfiguration configuration;
    // Subscripting inserts an empty track list for a kind that is not there yet. A kind with no
    // tracks and an absent kind are different map contents, which matters when configurations are
    // compared.
    for (ContentType kind : AllContentTypes())
        configuration.content[kind];
    return configuration;
}

Track SampleTrack(int64_t id, ContentType kind, std::string name, std::string author, LikeStatus liked)
{
    Track track;
    track.id = id;
    track.path = kind == Ads ? "ads/" + std::to_string(id) + ".mp3" : "https://cdn.local/" + std::to_string(id);
    track.name = std::move(name);
    track.author = std::move(author);
    track.image = "cover.jpg";
    track.md5 = "d41d8cd98f00b204e9800998ecf8427e";
    track.content_type = kind;
    track.file_size_bytes = 1048576;
    track.shop_id = 12;
    // Even ids count as uploaded by the user, so samples cover both values; id 3 in the expected
    // text below is therefore false.
    track.uploaded_by_user = id % 2 == 0;
    track.liked = liked;
    return track;
}

// Combines the cases a save must keep: Cyrillic and quoted text, a period without a schedule, a
// day without periods, an ad block without tracks, a kind without content, and names that contain
// the " - " separator. Several tests index into it by position, so add new items at the end.
PlaybackConfiguration RichConfiguration()
{
    PlaybackConfiguration configuration = WithAllKinds();
    configuration.version = 77;
    configuration.domains = {"cdn.local", "backup.local"};

    PlaybackPeriod morning;
    morning.name = "Утро 'ранее'";
    morning.start_time_str = "08:00";
    morning.end_time_str = "12:30";
    morning.schedule_name = "Будни";
    morning.schedule_id = 3;
    morning.content_volume = 40;
    morning.ads_volume = 90;
    // Video is listed with 0 because the writer also puts 0 for a kind that has no playlist. The
    // text can't tell the two apart, so a period compared after reading should name all three
    // kinds.
    morning.playlist_ids = {{Music, 100}, {Video, 0}, {Photo, 300}};
    // The schedule fields and playlist ids stay at their defaults; storedTextRoundTrip relies on
    // this being the second period and on its schedule_id being -1.
    PlaybackPeriod outside;
    outside.name = "Вне расписания";
    outside.start_time_str = "12:30";
    outside.end_time_str = "00:00";
    outside.content_volume = 0;
    outside.ads_volume = 100;

    Day day;
    day.day_of_week = "Понедельник";
    day.date = "04.03.2024";
    day.day_of_week_id = 0;
    day.schedule_name = "Будни";
    day.schedule_id = 3;
    day.periods = {morning, outside};
    Day emptyDay;
    emptyDay.date = "05.03.2024";
    configuration.schedule = {day, emptyDay};

    AdBlock block;
    block.name = "Акция";
    block.interrupt_content = true;
    block.start_time_str = "09:15";
    block.tracks = {{1, "04.03.2024"}, {2, "05.03.2024"}};
    AdBlock waiting;
    waiting.name = "Ждущий";
    waiting.start_time_str = "10:00";
    configuration.ads = {block, waiting};

    Playlist music;
    music.id = 100;
    music.name = "Джаз";
    music.content_type = Music;
    music.image = "jazz.jpg";
    // Playlists refer to tracks by id; these are the ids of the Music tracks put into content
    // below.
    music.tracks = {10, 11, 12};
    Playlist photo;
    photo.id = 300;
    photo.name = "Фото";
    photo.content_type = Photo;
    photo.tracks = {30};
    configuration.playlists = {music, photo};

    configuration.content[Ads] = {SampleTrack(1, Ads, "Ролик", "", Neutral), SampleTrack(2, Ads, "Ролик 2", "", Neutral)};
    // The order matters to serviceReaderSplitsStoredNamesAgain: the first name can be split at the
    // separator, while the third has nothing after it and can't.
    configuration.content[Music] = {SampleTrack(10, Music, "B - C", "A", Liked),
                                    SampleTrack(11, Music, "Песня \"в кавычках\"", "Автор", Disliked),
                                    SampleTrack(12, Music, "Artist - ", "", Neutral)};
    configuration.content[Photo] = {SampleTrack(30, Photo, "Снимок", "", Neutral)};
    return configuration;
}

} // namespace

// Compares the complete text, character by character, so key order, indentation and default values
// are all pinned, not just the parsed content.
void ConfigurationWriterTest::writesSortedIndentedText()
{
    PlaybackConfiguration configuration = WithAllKinds();
    configuration.version = 5;
    configuration.domains = {"cdn.local"};
    PlaybackPeriod period;
    period.name = "P";
    period.start_time_str = "08:00";
    period.end_time_str = "09:00";
    period.content_volume = 50;
    period.ads_volume = 60;
    // Only Music gets an id; the expected text still has the video and photo keys, both with 0.
    period.playlist_ids[Music] = 7;
    Day day;
    day.day_of_week = "Вт";
    day.date = "05.03.2024";
    day.day_of_week_id = 1;
    day.periods = {period};
    configuration.schedule = {day};
    // Positional initialisation: this and the Playlist below depend on the order in which the
    // members are declared, so reordering them changes what these values mean.
    configuration.ads = {AdBlock {"B", false, "10:00", {{3, "05.03.2024"}}}};
    configuration.playlists = {Playlist {7, "L", Music, "", {3}}};
    configuration.content[Music] = {SampleTrack(3, Music, "N", "A", Neutral)};

    // Spaces and line breaks in this raw string are part of the expected value, including the line
    // break after the last brace and the two-line form of empty arrays. Reindenting the block
    // breaks the test.
    const QString expected = QStringLiteral(R"({
    "configuration": {
        "ads": [
            {
                "interrupt_content": false,
                "name": "B",
                "start_time_str": "10:00",
                "tracks": [
                    {
                        "date": "05.03.2024",
                        "track": 3
                    }
                ]
            }
        ],
        "content": [
            {
                "tracks": [
                ],
                "type": "clip"
            },
            {
                "tracks": [
                    {
                        "author": "A",
                        "file_size_bytes": 1048576,
                        "id": 3,
                        "image": "cover.jpg",
                        "liked": null,
                        "md5": "d41d8cd98f00b204e9800998ecf8427e",
                        "name": "N",
                        "path": "https://cdn.local/3",
                        "shop_id": 12,
                        "uploaded_by_user": false
                    }
                ],
                "type": "music"
            },
            {
                "tracks": [
                ],
                "type": "video"
            },
            {
                "tracks": [
                ],
                "type": "photo"
            }
        ],
        "domains": [
            "cdn.local"
        ],
        "playlists": [
            {
                "content_type": "music",
                "id": 7,
                "image": "",
                "name": "L",
                "tracks": [
                    3
                ]
            }
        ],
        "schedule": [
            {
                "date": "05.03.2024",
                "day_of_week": "Вт",
                "day_of_week_id": 1,
                "periods": [
                    {
                        "ads_volume": 60,
                        "content_volume": 50,
                        "end_time_str": "09:00",
                        "music_playlist_id": 7,
                        "name": "P",
                        "photo_playlist_id": 0,
                        "schedule_id": -1,
                        "schedule_name": "",
                        "start_time_str": "08:00",
                        "video_playlist_id": 0
                    }
                ],
                "schedule_id": 0,
                "schedule_name": ""
            }
        ],
        "version": 5
    }
}
)");
    QCOMPARE(JsonConverter::PlaybackConfigurationToString(configuration), expected);
}

void ConfigurationWriterTest::alwaysFourContentEntries_data()
{
    QTest::addColumn<PlaybackConfiguration>("configuration");

    // The result is dereferenced at once, so the reader must return an object even for an empty
    // body.
    QTest::newRow("read from an empty body") << *JsonConverter::PlaybackConfigurationFromResponse("");
    QTest::newRow("without content entries") << PlaybackConfiguration();
    QTest::newRow("with tracks") << RichConfiguration();
}

void ConfigurationWriterTest::alwaysFourContentEntries()
{
    QFETCH(PlaybackConfiguration, configuration);

    const QJsonArray content = WrittenConfiguration(configuration).value("content").toArray();
    // QCOMPARE leaves the function on failure, so the loop below never indexes past the four names
    // in types.
    QCOMPARE(content.size(), 4);
    const QStringList types {"clip", "music", "video", "photo"};
    for (int i = 0; i < content.size(); ++i) {
        const QJsonObject entry = content[i].toObject();
        // Comparing the full key list also catches extra keys; QJsonObject returns its keys
        // sorted.
        QCOMPARE(entry.keys(), QStringList({"tracks", "type"}));
        QCOMPARE(entry.value("type").toString(), types[i]);
        // Needed besides the size check, because toArray() turns a null or a wrong type into an
        // empty array, which would pass where no tracks are expected.
        QVERIFY(entry.value("tracks").isArray());
        // The position is cast back to the enum, which ties the written order to the enum values.
        // A kind absent from the map must still be written, with an empty array.
        const auto tracks = configuration.content.find(static_cast<ContentType>(i));
        const size_t expected = tracks == configuration.content.end() ? 0 : tracks->second.size();
        QCOMPARE(size_t(entry.value("tracks").toArray().size()), expected);
    }
}

void ConfigurationWriterTest::liked_data()
{
    QTest::addColumn<int>("liked");
    QTest::addColumn<QString>("written");

    QTest::newRow("neutral") << int(Neutral) << "null";
    QTest::newRow("liked") << int(Liked) << "true";
    QTest::newRow("disliked") << int(Disliked) << "false";
    // A value that is none of the three states must leave the key out altogether, which is
    // different from writing null for Neutral.
    QTest::newRow("outside the three") << 5 << "missing";
}

void ConfigurationWriterTest::liked()
{
    QFETCH(int, liked);
    QFETCH(QString, written);

    PlaybackConfiguration configuration = WithAllKinds();
    configuration.content[Music] = {SampleTrack(1, Music, "N", "A", static_cast<LikeStatus>(liked))};
    const QJsonObject track = FirstWrittenTrack(WrittenConfiguration(configuration), Music);

    const QJsonValue value = track.value("liked");
    // Undefined and null have to be tested before toBool(), which returns false for both and would
    // make them look like a dislike.
    const QString actual = value.isUndefined() ? "missing"
        : value.isNull()                       ? "null"
                                               : (value.toBool() ? "true" : "false");
    QCOMPARE(actual, written);
    // The kind is given once, by the type of the enclosing content entry, and is not repeated in
    // the track.
    QVERIFY(!track.contains("content_type"));
}

// Numbers wider than 32 bits are written as their low 32 bits read as a signed value: 2^32 + 9
// becomes 9 and 2^32 + 5 becomes 5.
void ConfigurationWriterTest::integersAsTheir32BitValue()
{
    PlaybackConfiguration configuration = WithAllKinds();
    configuration.version = (int64_t {1} << 32) + 9;
    Track track = SampleTrack((int64_t {1} << 32) + 5, Music, "N", "A", Neutral);
    track.file_size_bytes = 3000000000;
    configuration.content[Music] = {track};

    const QJsonObject written = WrittenConfiguration(configuration);
    // toInt() gives 0 for a number that doesn't fit an int, so a version written in full would
    // show up here as 0, not 9.
    QCOMPARE(written.value("version").toInt(), 9);
    const QJsonObject writtenTrack = FirstWrittenTrack(written, Music);
    QCOMPARE(writtenTrack.value("id").toInt(), 5);
    // 3000000000 is above the int32 maximum and wraps to 3000000000 - 4294967296 = -1294967296.
    QCOMPARE(writtenTrack.value("file_size_bytes").toDouble(), double(int32_t(3000000000LL)));
}

void ConfigurationWriterTest::periodOutsideSchedulesKeepsBothKeys()
{
    PlaybackPeriod period;
    const QJsonObject written = JsonConverter::PlaybackPeriodsToArray({period})[0].toObject();
    // The fallback 7 is a value the writer should not produce here, so a missing key can't pass
    // for -1, nor for 0 in the checks below.
    QCOMPARE(written.value("schedule_id").toInt(7), -1);
    // toString() also gives an empty string for null or a missing key, so the type is checked
    // separately.
    QVERIFY(written.value("schedule_name").isString());
    QCOMPARE(written.value("schedule_name").toString(), QString());

    PlaybackPeriod withoutPlaylists;
    // Removes any entries a default period starts with, so the writer has to supply the zeros
    // itself.
    withoutPlaylists.playlist_ids.clear();
    const QJsonObject writtenWithout = JsonConverter::PlaybackPeriodsToArray({withoutPlaylists})[0].toObject();
    QCOMPARE(writtenWithout.value("music_playlist_id").toInt(7), 0);
    QCOMPARE(writtenWithout.value("video_playlist_id").toInt(7), 0);
    QCOMPARE(writtenWithout.value("photo_playlist_id").toInt(7), 0);
}

// Reading stored text must restore an equal configuration. That includes the track named "B - C"
// by "A", whose name has to stay whole.
void ConfigurationWriterTest::storedTextRoundTrip()
{
    const PlaybackConfiguration original = RichConfiguration();
    const QString text = JsonConverter::PlaybackConfigurationToString(original);

    const auto read = JsonConverter::PlaybackConfigurationFromStoredText(text);
    QVERIFY(*read == original);
    QCOMPARE(read->schedule[0].periods[1].schedule_id, -1);
    // A second save of what was read gives the same text: nothing drifts across restarts.
    QCOMPARE(JsonConverter::PlaybackConfigurationToString(*read), text);
}

// Shows why saved text needs its own reader: the response reader splits "B - C" once more, so the
// name becomes "C" and the stored author "A" is replaced by "B".
void ConfigurationWriterTest::serviceReaderSplitsStoredNamesAgain()
{
    const QString text = JsonConverter::PlaybackConfigurationToString(RichConfiguration());

    const auto read = JsonConverter::PlaybackConfigurationFromResponse(text);
    const Track& track = read->content.at(Music).at(0);
    QCOMPARE(QString::fromStdString(track.author), QString("B"));
    QCOMPARE(QString::fromStdString(track.name), QString("C"));
    QCOMPARE(QString::fromStdString(read->content.at(Music).at(2).name), QString("Artist - "));
}

// Passes each array through its own writer and reader, so a failure points at one part instead of
// the whole configuration.
void ConfigurationWriterTest::partsWriteTheirArrays()
{
    const PlaybackConfiguration configuration = RichConfiguration();

    QCOMPARE(JsonConverter::DomainsFromArray(JsonConverter::DomainsToArray(configuration.domains)),
             configuration.domains);
    QVERIFY(JsonConverter::DaysFromArray(JsonConverter::DaysToArray(configuration.schedule)) == configuration.schedule);
    QVERIFY(JsonConverter::AdBlocksFromArray(JsonConverter::AdBlocksToArray(configuration.ads)) == configuration.ads);
    QVERIFY(JsonConverter::PlaylistsWithTracksFromArray(JsonConverter::PlaylistsWithTracksToArray(configuration.playlists))
            == configuration.playlists);

    const QJsonArray photoTracks = JsonConverter::TracksToArray(configuration.content.at(Photo));
    // TracksToArray gives a bare list of tracks, while TracksFromArray expects content entries and
    // picks by kind. The list is therefore wrapped in an entry of type "photo" first.
    const QJsonArray entries {QJsonObject {{"type", "photo"}, {"tracks", photoTracks}}};
    QVERIFY(JsonConverter::TracksFromArray(entries, Photo) == configuration.content.at(Photo));
}
