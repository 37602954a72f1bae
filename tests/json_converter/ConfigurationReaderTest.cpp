/*
 * Tests how JsonConverter turns a playback configuration reply into records, and what it does with
 * replies that are damaged. Most tests put a JSON fragment into a body, read it and compare single
 * fields: bad values become defaults and bad array elements become default records. The text the
 * player has stored goes through a second reader, which leaves track names as they are. A further
 * overload reads the same way but also names the member that is malformed; its rows start from
 * WholeConfiguration() and damage one key at a time.
 */
#include "ConfigurationReaderTest.h"

#include "Fixtures.h"

#include "core/networking/JsonConverter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Core::DataTypes::Playback;
using Core::Networking::JsonConverter;

namespace {

// Lets QCOMPARE print both texts when they differ, with the bytes taken as UTF-8.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Every array the reader takes apart holds one record.
QJsonObject WholeConfiguration()
{
    // Serves as the undamaged starting point, so it must itself pass as whole. The advertising
    // block names track 20, which "content" does not hold: such references are not part of the
    // check.
    return {
        {"version", 6},
        {"domains", QJsonArray{"http://cdn.example.com/"}},
        {"schedule",
         QJsonArray{QJsonObject{{"date", "04.03.2024"}, {"periods", QJsonArray{QJsonObject{{"name", "Утро"}}}}}}},
        {"playlists", QJsonArray{QJsonObject{{"id", 1}, {"tracks", QJsonArray{10}}}}},
        {"ads", QJsonArray{QJsonObject{{"name", "Акция"}, {"tracks", QJsonArray{QJsonObject{{"track", 20}}}}}}},
        {"content", QJsonArray{QJsonObject{{"type", "music"}, {"tracks", QJsonArray{QJsonObject{{"id", 10}}}}}}},
    };
}

// Goes through QJsonDocument, so quotes and other special characters in the values are escaped
// correctly.
QString Body(const QJsonObject& configuration)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"configuration", configuration}}).toJson());
}

// WholeConfiguration() with `key` replaced, or taken out when `value` is undefined.
QString WholeWith(const char* key, const QJsonValue& value)
{
    QJsonObject configuration = WholeConfiguration();
    // A JSON null is not undefined: it stays in the object as the key's value, which lets the rows
    // tell a null member from a missing one.
    if (value.isUndefined())
        configuration.remove(key);
    else
        configuration[key] = value;
    return Body(configuration);
}

PlaybackPeriod FirstPeriod(const QString& body)
{
    const auto configuration = JsonConverter::PlaybackConfigurationFromResponse(body);
    // Both levels are checked before indexing, which on an empty vector would be undefined. qFail
    // records the failure without leaving the function, hence the default period.
    if (configuration->schedule.empty() || configuration->schedule[0].periods.empty()) {
        QTest::qFail("no period was read", __FILE__, __LINE__);
        return {};
    }
    return configuration->schedule[0].periods[0];
}

} // namespace

void ConfigurationReaderTest::unreadableBodiesGiveAnEmptyConfiguration_data()
{
    QTest::addColumn<QString>("body");

    QTest::newRow("empty") << "";
    QTest::newRow("not json") << "<html>502 Bad Gateway</html>";
    // The text ends in the middle, so nothing is kept from it, not even the version 3 that was
    // already complete.
    QTest::newRow("truncated") << R"({"configuration": {"version": 3, "domains": ["a")";
    // The object is right, but it sits inside an array; only an object at the top level is read.
    QTest::newRow("array") << R"([{"configuration": {"version": 3}}])";
    QTest::newRow("null") << "null";
    // The members have to be inside "configuration"; at the top level they are ignored.
    QTest::newRow("no configuration key") << R"({"version": 3, "content": []})";
    QTest::newRow("configuration is an array") << R"({"configuration": [1, 2]})";
    // JSON text inside a string is not parsed a second time.
    QTest::newRow("configuration is a string") << R"({"configuration": "{\"version\": 3}"})";
    QTest::newRow("empty content") << R"({"configuration": {"content": []}})";
}

void ConfigurationReaderTest::unreadableBodiesGiveAnEmptyConfiguration()
{
    QFETCH(QString, body);

    // The reader for service replies and the one for stored text have to agree on all of these
    // bodies.
    for (const auto& configuration : {JsonConverter::PlaybackConfigurationFromResponse(body),
                                      JsonConverter::PlaybackConfigurationFromStoredText(body)}) {
        QVERIFY(configuration);
        QCOMPARE(configuration->version, int64_t(0));
        QVERIFY(configuration->domains.empty());
        QVERIFY(configuration->schedule.empty());
        QVERIFY(configuration->ads.empty());
        QVERIFY(configuration->playlists.empty());
        // The map holds an entry for each of the four kinds even when nothing was read, so
        // at(kind) does not throw.
        QCOMPARE(configuration->content.size(), size_t(4));
        for (ContentType kind : AllContentTypes())
            QVERIFY(configuration->content.at(kind).empty());
    }
}

void ConfigurationReaderTest::readsEveryKey()
{
    // One record of each sort with distinct values, so that a key read into the wrong field is
    // noticed.
    const QString body = Fixtures::Configuration(QStringLiteral(R"({
        "version": 42,
        "domains": ["cdn.one", "cdn.two"],
        "schedule": [{"day_of_week": "Понедельник", "day_of_week_id": 0, "date": "04.03.2024",
                      "schedule_name": "Будни", "schedule_id": 9,
                      "periods": [{"name": "Утро", "start_time_str": "08:00", "end_time_str": "00:00",
                                   "content_volume": 55, "ads_volume": 75,
                                   "schedule_id": 9, "schedule_name": "Будни",
                                   "music_playlist_id": 1, "video_playlist_id": 2, "photo_playlist_id": 3}]}],
        "playlists": [{"id": 1, "name": "Джаз", "content_type": "music", "image": "p.jpg", "tracks": [10, 11]}],
        "ads": [{"name": "Акция", "interrupt_content": true, "start_time_str": "09:30",
                 "tracks": [{"track": 20, "date": "04.03.2024"}]}],
        "content": [{"type": "clip", "tracks": [{"id": 20, "name": "Ролик", "author": "", "shop_id": 7,
                                                 "path": "ads/20.mp3", "image": "", "file_size_bytes": 1000,
                                                 "md5": "abc", "uploaded_by_user": true, "liked": null}]}]
    })"));

    const auto configuration = JsonConverter::PlaybackConfigurationFromResponse(body);

    QCOMPARE(configuration->version, int64_t(42));
    // The extra parentheses keep the commas of the braced list from being taken as separators
    // between macro arguments.
    QVERIFY((configuration->domains == std::vector<std::string> {"cdn.one", "cdn.two"}));

    QCOMPARE(configuration->schedule.size(), size_t(1));
    const Day& day = configuration->schedule[0];
    QCOMPARE(Q(day.day_of_week), QString("Понедельник"));
    QCOMPARE(day.day_of_week_id, 0);
    QCOMPARE(Q(day.date), QString("04.03.2024"));
    QCOMPARE(Q(day.schedule_name), QString("Будни"));
    QCOMPARE(day.schedule_id, 9);
    QCOMPARE(day.periods.size(), size_t(1));
    const PlaybackPeriod& period = day.periods[0];
    QCOMPARE(Q(period.name), QString("Утро"));
    QCOMPARE(Q(period.start_time_str), QString("08:00"));
    // Times are kept as text; midnight as the end of a period stays "00:00".
    QCOMPARE(Q(period.end_time_str), QString("00:00"));
    QCOMPARE(period.content_volume, 55);
    QCOMPARE(period.ads_volume, 75);
    QCOMPARE(period.schedule_id, 9);
    QCOMPARE(Q(period.schedule_name), QString("Будни"));
    // The three separate "..._playlist_id" keys end up in one map, keyed by the kind of content.
    QVERIFY((period.playlist_ids == std::map<ContentType, int32_t> {{Music, 1}, {Video, 2}, {Photo, 3}}));

    QCOMPARE(configuration->playlists.size(), size_t(1));
    const Playlist& playlist = configuration->playlists[0];
    QCOMPARE(playlist.id, int64_t(1));
    QCOMPARE(Q(playlist.name), QString("Джаз"));
    QCOMPARE(playlist.content_type, Music);
    QCOMPARE(Q(playlist.image), QString("p.jpg"));
    QVERIFY((playlist.tracks == std::vector<int64_t> {10, 11}));

    QCOMPARE(configuration->ads.size(), size_t(1));
    const AdBlock& block = configuration->ads[0];
    QCOMPARE(Q(block.name), QString("Акция"));
    QVERIFY(block.interrupt_content);
    QCOMPARE(Q(block.start_time_str), QString("09:30"));
    QCOMPARE(block.tracks.size(), size_t(1));
    QCOMPARE(block.tracks[0].track, int64_t(20));
    QCOMPARE(Q(block.tracks[0].date), QString("04.03.2024"));

    // The service's name for the kind Ads is "clip", so the track from that entry is found here.
    QCOMPARE(configuration->content.at(Ads).size(), size_t(1));
    const Track& track = configuration->content.at(Ads)[0];
    QCOMPARE(track.id, int64_t(20));
    QCOMPARE(Q(track.name), QString("Ролик"));
    QCOMPARE(track.shop_id, int64_t(7));
    QCOMPARE(Q(track.path), QString("ads/20.mp3"));
    QCOMPARE(track.file_size_bytes, int64_t(1000));
    QCOMPARE(Q(track.md5), QString("abc"));
    QVERIFY(track.uploaded_by_user);
    // A null means that the listener has given no answer, which is a state of its own beside liked
    // and disliked.
    QCOMPARE(track.liked, Neutral);
    // The track object has no type key; the kind comes from the entry that holds it.
    QCOMPARE(track.content_type, Ads);
}

void ConfigurationReaderTest::integersAre32Bit_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<qint64>("value");

    QTest::newRow("whole") << "12" << qint64(12);
    QTest::newRow("negative") << "-7" << qint64(-7);
    QTest::newRow("largest") << "2147483647" << qint64(2147483647);
    QTest::newRow("smallest") << "-2147483648" << qint64(-2147483648LL);
    // A value out of range becomes 0; it is neither cut to the limit nor wrapped to a negative
    // number.
    QTest::newRow("one past the largest") << "2147483648" << qint64(0);
    // This holds for file_size_bytes too: the field has 64 bits, but a size of 3000000000 reads as
    // 0.
    QTest::newRow("three thousand million") << "3000000000" << qint64(0);
    // A fraction is rejected as a whole, not rounded to 12.
    QTest::newRow("fraction") << "12.5" << qint64(0);
    // What counts is the value, not the way it is written: 12.0 and 1e3 are whole numbers and are
    // accepted.
    QTest::newRow("whole written as fraction") << "12.0" << qint64(12);
    QTest::newRow("exponent") << "1e3" << qint64(1000);
    QTest::newRow("string of digits") << "\"12\"" << qint64(0);
    QTest::newRow("boolean") << "true" << qint64(0);
    QTest::newRow("null") << "null" << qint64(0);
}

void ConfigurationReaderTest::integersAre32Bit()
{
    QFETCH(QString, json);
    QFETCH(qint64, value);

    // arg() replaces every %1, so one row tests three fields with the same text.
    const Track track = Fixtures::FirstMusicTrack(
        Fixtures::WithMusicTrack(QStringLiteral(R"({"id": %1, "file_size_bytes": %1, "shop_id": %1})").arg(json)));
    QCOMPARE(track.id, value);
    QCOMPARE(track.file_size_bytes, value);
    QCOMPARE(track.shop_id, value);
    // Reading a single named key of a reply follows the same rule as the fields of a track.
    QCOMPARE(JsonConverter::IntFromResponse(QStringLiteral(R"({"n": %1})").arg(json), "n"), int(value));
}

void ConfigurationReaderTest::wrongTypesReadAsEmpty()
{
    // Every member here has a type the reader does not expect, apart from a few valid ones that
    // show that reading goes on around them.
    const QString body = Fixtures::Configuration(QStringLiteral(R"({
        "version": "7",
        "domains": ["cdn.one", 5, null],
        "schedule": {"date": "04.03.2024"},
        "playlists": [{"id": 1, "name": 5, "tracks": {"0": 1}}],
        "ads": [{"name": ["x"], "interrupt_content": 1, "start_time_str": 930, "tracks": "20"}],
        "content": [{"type": "music", "tracks": [{"id": 1, "name": 12, "author": false, "path": {},
                                                  "uploaded_by_user": "true", "md5": null}]}]
    })"));

    const auto configuration = JsonConverter::PlaybackConfigurationFromResponse(body);

    QCOMPARE(configuration->version, int64_t(0));
    // Elements that are not text become empty strings and keep their places, so the list still has
    // three entries.
    QVERIFY((configuration->domains == std::vector<std::string> {"cdn.one", "", ""}));
    // A single day given as an object is not taken for a list of one.
    QVERIFY(configuration->schedule.empty());
    QCOMPARE(configuration->playlists.size(), size_t(1));
    QVERIFY(configuration->playlists[0].name.empty());
    QVERIFY(configuration->playlists[0].tracks.empty());
    QCOMPARE(configuration->ads.size(), size_t(1));
    QVERIFY(configuration->ads[0].name.empty());
    // The number 1 is not accepted as true, just as the string "true" is not accepted for
    // uploaded_by_user below.
    QVERIFY(!configuration->ads[0].interrupt_content);
    QVERIFY(configuration->ads[0].start_time_str.empty());
    QVERIFY(configuration->ads[0].tracks.empty());
    const Track& track = configuration->content.at(Music).at(0);
    // The bad fields around it do not cost the track its valid id.
    QCOMPARE(track.id, int64_t(1));
    QVERIFY(track.name.empty() && track.author.empty() && track.path.empty() && track.md5.empty());
    QVERIFY(!track.uploaded_by_user);
}

void ConfigurationReaderTest::nonObjectElementsStillYieldRecords()
{
    // Puts something that is no object into each of the arrays, next to a valid element where
    // there is one, to show that the bad element becomes a default record and is not skipped.
    const QString body = Fixtures::Configuration(QStringLiteral(R"({
        "schedule": [5, {"date": "04.03.2024", "periods": ["x", {"name": "Утро"}]}],
        "playlists": [null],
        "ads": [true, {"tracks": [3, {"track": 4}]}],
        "content": [{"type": "photo", "tracks": [1, {"id": 2}]}]
    })"));

    const auto configuration = JsonConverter::PlaybackConfigurationFromResponse(body);

    QCOMPARE(configuration->schedule.size(), size_t(2));
    QVERIFY(configuration->schedule[0].date.empty());
    QCOMPARE(configuration->schedule[1].periods.size(), size_t(2));
    const PlaybackPeriod& emptyPeriod = configuration->schedule[1].periods[0];
    // The period has neither schedule key, and -1 marks it as belonging to no schedule.
    QCOMPARE(emptyPeriod.schedule_id, -1);
    // The map is filled for music, video and photo even when none of the three keys is present.
    QCOMPARE(emptyPeriod.playlist_ids.size(), size_t(3));
    QCOMPARE(configuration->playlists.size(), size_t(1));
    QCOMPARE(configuration->ads.size(), size_t(2));
    QCOMPARE(configuration->ads[1].tracks.size(), size_t(2));
    // The bare number 3 is not taken as a track id; only the "track" key of an object supplies
    // one, as with the 4 after it.
    QCOMPARE(configuration->ads[1].tracks[0].track, int64_t(0));
    QCOMPARE(configuration->ads[1].tracks[1].track, int64_t(4));
    const auto& photos = configuration->content.at(Photo);
    QCOMPARE(photos.size(), size_t(2));
    QCOMPARE(photos[0].id, int64_t(0));
    // Even a track made from a bad element gets the kind of its entry, while its id is 0 and not
    // the 1 written there.
    QCOMPARE(photos[0].content_type, Photo);
    QCOMPARE(photos[1].id, int64_t(2));
}

void ConfigurationReaderTest::nameSplit_data()
{
    // Supplies the columns name, author, readName and readAuthor, the last two being what the
    // reader should return.
    Fixtures::AddNameSplitRows();
}

void ConfigurationReaderTest::nameSplit()
{
    QFETCH(QString, name);
    QFETCH(QString, author);
    QFETCH(QString, readName);
    QFETCH(QString, readAuthor);

    QJsonObject object {{"id", 1}, {"name", name}, {"author", author}};
    // The track is built as an object and then written out, so that names with quotes or
    // backslashes still give valid JSON.
    const QString trackJson = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    const Track track = Fixtures::FirstMusicTrack(Fixtures::WithMusicTrack(trackJson));
    QCOMPARE(Q(track.name), readName);
    QCOMPARE(Q(track.author), readAuthor);
}

void ConfigurationReaderTest::storedTextIsNotSplit()
{
    const QString body = Fixtures::WithMusicTrack(R"({"id": 1, "name": "B - C", "author": "A"})");

    // Stored text keeps its fields as they stand: name "B - C" and author "A". Splitting here
    // would rename such a track when it is loaded again.
    const auto stored = JsonConverter::PlaybackConfigurationFromStoredText(body);
    QCOMPARE(Q(stored->content.at(Music).at(0).name), QString("B - C"));
    QCOMPARE(Q(stored->content.at(Music).at(0).author), QString("A"));

    // The same body taken as a service reply is split at " - ": the part before it becomes the
    // author B, in place of A, and the rest becomes the name C.
    const Track fromService = Fixtures::FirstMusicTrack(body);
    QCOMPARE(Q(fromService.name), QString("C"));
    QCOMPARE(Q(fromService.author), QString("B"));
}

void ConfigurationReaderTest::liked_data()
{
    QTest::addColumn<QString>("track");
    QTest::addColumn<int>("liked");

    QTest::newRow("null") << R"({"liked": null})" << int(Neutral);
    QTest::newRow("true") << R"({"liked": true})" << int(Liked);
    QTest::newRow("false") << R"({"liked": false})" << int(Disliked);
    // Any value other than null and true means disliked, whatever its type, so 1 and the string
    // "true" both give Disliked.
    QTest::newRow("number one") << R"({"liked": 1})" << int(Disliked);
    QTest::newRow("string") << R"({"liked": "true"})" << int(Disliked);
    // A missing key is treated like null and not like false.
    QTest::newRow("missing") << R"({"id": 3})" << int(Neutral);
}

void ConfigurationReaderTest::liked()
{
    QFETCH(QString, track);
    QFETCH(int, liked);

    QCOMPARE(int(Fixtures::FirstMusicTrack(Fixtures::WithMusicTrack(track)).liked), liked);
}

void ConfigurationReaderTest::periodSchedule_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("scheduleId");
    QTest::addColumn<QString>("scheduleName");

    // The id and the name count as a pair. The rows that follow show that when either is null or
    // missing, both are dropped and the period gets -1 and an empty name.
    QTest::newRow("both set") << R"("schedule_id": 7, "schedule_name": "Main")" << 7 << "Main";
    QTest::newRow("name null") << R"("schedule_id": 7, "schedule_name": null)" << -1 << "";
    QTest::newRow("id null") << R"("schedule_id": null, "schedule_name": "Main")" << -1 << "";
    QTest::newRow("both null") << R"("schedule_id": null, "schedule_name": null)" << -1 << "";
    QTest::newRow("both missing") << R"("name": "Утро")" << -1 << "";
    QTest::newRow("name missing") << R"("schedule_id": 7)" << -1 << "";
    QTest::newRow("id missing") << R"("schedule_name": "Main")" << -1 << "";
    // Here both keys are present, so the pair is accepted and each value is then read by the usual
    // rules: the text "7" gives 0, not -1, and the name is kept.
    QTest::newRow("id as string") << R"("schedule_id": "7", "schedule_name": "Main")" << 0 << "Main";
    QTest::newRow("name as number") << R"("schedule_id": 7, "schedule_name": 5)" << 7 << "";
    // A present 0 with an empty name is a real pair and stays apart from the -1 of a period
    // without a schedule.
    QTest::newRow("zero id") << R"("schedule_id": 0, "schedule_name": "")" << 0 << "";
}

void ConfigurationReaderTest::periodSchedule()
{
    QFETCH(QString, keys);
    QFETCH(int, scheduleId);
    QFETCH(QString, scheduleName);

    // The rows hold only the keys; the braces are added here to make them a period object.
    const PlaybackPeriod period = FirstPeriod(Fixtures::WithPeriod("{" + keys + "}"));
    QCOMPARE(period.schedule_id, scheduleId);
    QCOMPARE(Q(period.schedule_name), scheduleName);
}

void ConfigurationReaderTest::periodPlaylistIds()
{
    const PlaybackPeriod period = FirstPeriod(
        Fixtures::WithPeriod(R"({"music_playlist_id": null, "video_playlist_id": 4, "photo_playlist_id": "5"})"));
    // A null id and an id given as text both read as 0, and their entries stay in the map.
    QVERIFY((period.playlist_ids == std::map<ContentType, int32_t> {{Music, 0}, {Video, 4}, {Photo, 0}}));

    const auto configuration = JsonConverter::PlaybackConfigurationFromResponse(
        Fixtures::Configuration(R"({"schedule": [{"periods": [{}]}]})"));
    // The day's own schedule id is a plain integer: when it is missing it reads as 0, unlike the
    // -1 of a period.
    QCOMPARE(configuration->schedule[0].schedule_id, 0);
}

void ConfigurationReaderTest::contentEntriesByType()
{
    // Mixes repeated, unknown and incomplete entries. The track ids run from 1 to 7, so a lost or
    // misplaced track can be told by its number.
    const QString body = Fixtures::Configuration(R"({"content": [
        {"type": "music", "tracks": [{"id": 1}, {"id": 2}]},
        {"type": "image", "tracks": [{"id": 3}]},
        {"type": "Music", "tracks": [{"id": 4}]},
        {"type": "clip", "tracks": [{"id": 5}]},
        {"tracks": [{"id": 6}]},
        {"type": "music", "tracks": [{"id": 7}]},
        {"type": "video"}
    ]})");

    const auto configuration = JsonConverter::PlaybackConfigurationFromResponse(body);
    // Each track carries the kind of its entry; a wrong kind shows up as a negative id here.
    const auto ids = [&](ContentType kind) {
        // With the kind Music a track marked Photo with id 3 would give -3, so one comparison
        // covers the id, the order and the kind.
        std::vector<int64_t> result;
        for (const Track& track : configuration->content.at(kind))
            result.push_back(track.content_type == kind ? track.id : -track.id);
        return result;
    };
    // The two "music" entries are joined in the order of the reply. Id 4 is absent because "Music"
    // with a capital letter is another word, and id 6 because its entry has no type.
    QVERIFY((ids(Music) == std::vector<int64_t> {1, 2, 7}));
    QVERIFY((ids(Ads) == std::vector<int64_t> {5}));
    // A known type without "tracks" adds nothing and does no harm to the other entries.
    QVERIFY(ids(Video).empty());
    QVERIFY(ids(Photo).empty());

    const QJsonArray entries = QJsonDocument::fromJson(body.toUtf8()).object().value("configuration")["content"].toArray();
    // The same selection works on the bare array of entries: two tracks from the first "music"
    // entry and one from the last make 3.
    QCOMPARE(JsonConverter::TracksFromArray(entries, Music).size(), size_t(3));
    QVERIFY(JsonConverter::TracksFromArray(QJsonArray(), Music).empty());
}

void ConfigurationReaderTest::playlistContentTypeAndTracks()
{
    // Unlike a content entry, a playlist with an unknown type is not dropped: "audio" falls back
    // to Photo.
    const auto playlists = JsonConverter::PlaylistsWithTracksFromArray(QJsonDocument::fromJson(R"([
        {"content_type": "audio", "tracks": [1, 0, "2", 3.5, null, 4]},
        {"content_type": "clip"},
        {"content_type": "video"}
    ])").array());

    QCOMPARE(playlists.size(), size_t(3));
    QCOMPARE(playlists[0].content_type, Photo);
    // Ids that are text, fractions or null become 0 and keep their positions, so the list has as
    // many entries as the array. The second value is a genuine 0 and looks the same afterwards.
    QVERIFY((playlists[0].tracks == std::vector<int64_t> {1, 0, 0, 0, 0, 4}));
    QCOMPARE(playlists[1].content_type, Ads);
    QCOMPARE(playlists[2].content_type, Video);
}

void ConfigurationReaderTest::version_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("version");

    QTest::newRow("number") << R"({"success": true, "version": 12})" << 12;
    QTest::newRow("missing") << R"({"success": true})" << 0;
    QTest::newRow("string") << R"({"version": "12"})" << 0;
    // The reply that carries only a version has it at the top level; the one inside a
    // configuration is not looked for.
    QTest::newRow("nested is not read") << R"({"configuration": {"version": 12}})" << 0;
    QTest::newRow("not json") << "version=12" << 0;
    // 4294967296 is two to the power of 32, past the range of the int that is returned.
    QTest::newRow("beyond 32 bits") << R"({"version": 4294967296})" << 0;
}

void ConfigurationReaderTest::version()
{
    QFETCH(QString, body);
    QFETCH(int, version);

    QCOMPARE(JsonConverter::PlaybackConfigurationVersionFromResponse(body), version);
}

void ConfigurationReaderTest::malformedMember_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("member"); // empty: the configuration is whole

    // WholeWith() takes an undefined value as the order to remove the key.
    const QJsonValue missing(QJsonValue::Undefined);
    QTest::newRow("whole") << Body(WholeConfiguration()) << "";
    // Empty arrays are valid; what matters is that the members are there and have the right type.
    QTest::newRow("empty, but whole")
        << Body({{"version", 0}, {"domains", QJsonArray()}, {"schedule", QJsonArray()}, {"playlists", QJsonArray()},
                 {"ads", QJsonArray()}, {"content", QJsonArray()}})
        << "";
    // The writer and this check have to agree, or a configuration the player stored itself would
    // count as damaged.
    QTest::newRow("as the writer writes it")
        << JsonConverter::PlaybackConfigurationToString(PlaybackConfiguration()) << "";
    // Without download domains nothing is wiped: the files wait for the next configuration.
    QTest::newRow("without domains") << WholeWith("domains", missing) << "";
    // An unknown type is allowed and its entry ignored, whereas an entry with no type at all is
    // reported further down.
    QTest::newRow("content of an unknown kind")
        << WholeWith("content", QJsonArray{QJsonObject{{"type", "image"}, {"tracks", QJsonArray()}}}) << "";
    // Its tracks belong to no kind and are not read.
    QTest::newRow("content of an unknown kind, tracks as text")
        << WholeWith("content", QJsonArray{QJsonObject{{"type", "image"}, {"tracks", "x"}}}) << "";

    QTest::newRow("empty body") << "" << "configuration";
    // Cutting 30 characters from the end removes the closing brackets, so the text no longer
    // parses and the body as a whole is named.
    QTest::newRow("truncated") << Body(WholeConfiguration()).chopped(30) << "configuration";
    QTest::newRow("configuration an array") << R"({"configuration": []})" << "configuration";
    // Several members are missing here, but only one is named. The version comes before the
    // schedule, as the next row confirms by supplying the version alone.
    QTest::newRow("{}") << Body({}) << "configuration.version";
    QTest::newRow("only version") << Body({{"version", 6}}) << "configuration.schedule";
    // The plain reader would turn this text into 0 without a word; this overload reports it.
    QTest::newRow("version as text") << WholeWith("version", "6") << "configuration.version";
    QTest::newRow("schedule as text") << WholeWith("schedule", "x") << "configuration.schedule";
    // A bad element is reported under the path of its array, with no index, so the path tells
    // which list is damaged but not which record.
    QTest::newRow("a day that is a number") << WholeWith("schedule", QJsonArray{1}) << "configuration.schedule";
    // The path goes one level deeper once the day itself is an object: now its "periods" member is
    // at fault.
    QTest::newRow("a day without periods") << WholeWith("schedule", QJsonArray{QJsonObject{{"date", "04.03.2024"}}})
                                           << "configuration.schedule.periods";
    QTest::newRow("a period that is text")
        << WholeWith("schedule", QJsonArray{QJsonObject{{"periods", QJsonArray{"x"}}}})
        << "configuration.schedule.periods";
    // A null list is not the same as an empty one and is reported.
    QTest::newRow("playlists null") << WholeWith("playlists", QJsonValue::Null) << "configuration.playlists";
    // The text "10" would be read as track 0, so it is reported instead of passing as an id.
    QTest::newRow("a playlist track as text")
        << WholeWith("playlists", QJsonArray{QJsonObject{{"tracks", QJsonArray{"10"}}}})
        << "configuration.playlists.tracks";
    QTest::newRow("ads an object") << WholeWith("ads", QJsonObject()) << "configuration.ads";
    QTest::newRow("a block without tracks") << WholeWith("ads", QJsonArray{QJsonObject{{"name", "Акция"}}})
                                            << "configuration.ads.tracks";
    // The plain reader makes a default record with track 0 from such an element; here it is named
    // under the block's track list.
    QTest::newRow("an advertising entry that is a number")
        << WholeWith("ads", QJsonArray{QJsonObject{{"tracks", QJsonArray{20}}}}) << "configuration.ads.tracks";
    QTest::newRow("content missing") << WholeWith("content", missing) << "configuration.content";
    QTest::newRow("a content entry that is text") << WholeWith("content", QJsonArray{"music"}) << "configuration.content";
    // The same text passes when the type is unknown, as shown above; "music" is a known kind, so
    // its tracks are read and have to be an array.
    QTest::newRow("content tracks as text")
        << WholeWith("content", QJsonArray{QJsonObject{{"type", "music"}, {"tracks", "x"}}})
        << "configuration.content.tracks";
    // The tracks of this entry are valid; the missing type alone makes it malformed.
    QTest::newRow("content without a type") << WholeWith("content", QJsonArray{QJsonObject{{"tracks", QJsonArray()}}})
                                            << "configuration.content.type";
}

void ConfigurationReaderTest::malformedMember()
{
    QFETCH(QString, body);
    QFETCH(QString, member);

    QString malformed;
    const auto configuration = JsonConverter::PlaybackConfigurationFromResponse(body, malformed);
    // An empty name stands for a whole configuration, so callers can test the string alone.
    QCOMPARE(malformed, member);
    // Naming the fault must not change what is read: both overloads have to give equal
    // configurations, also for damaged bodies. The pointers are dereferenced to compare the
    // contents.
    QVERIFY(*configuration == *JsonConverter::PlaybackConfigurationFromResponse(body));
}
