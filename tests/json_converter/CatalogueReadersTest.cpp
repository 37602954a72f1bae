/*
 * Feeds small JSON replies to the JsonConverter readers for playlists, tracks, playlist settings,
 * certificate links and like status, and compares the records that come back. The common rule is
 * leniency: a missing key, a wrong type or an unreadable body gives default values, not an error
 * or a null result. The settings are also tested in the other direction, from records to JSON and
 * back. Tests with many inputs take their rows from the matching _data function.
 */
#include "CatalogueReadersTest.h"

#include "Fixtures.h"

#include "core/networking/JsonConverter.h"

#include <QJsonDocument>
#include <QTest>

using namespace Core::DataTypes::Playlists;
using Core::Networking::ContentPlaylistSettingsFromJson;
using Core::Networking::JsonConverter;

namespace {

// Takes the bytes as UTF-8 and gives QCOMPARE a type whose text it can print when a comparison
// fails.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Malformed text gives an empty object without any error, so a typo in a literal shows up only as
// default values in the test.
QJsonObject Object(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

void CatalogueReadersTest::playlists()
{
    // The element "x" is no object but still takes a place in the result, so the record with id 6
    // is at index 2, not 1.
    const auto playlists = JsonConverter::PlaylistsFromResponse(R"({"success": true, "playlists": [
        {"id": 5, "name": "Лаунж", "image": "l.jpg", "content_size_bytes": 1024, "tracks_count": 12, "active": true},
        "x",
        {"id": 6, "tracks_count": "12", "active": 1}
    ]})");

    QCOMPARE(playlists.size(), size_t(3));
    QCOMPARE(playlists[0]->id, int64_t(5));
    QCOMPARE(Q(playlists[0]->name), QString("Лаунж"));
    QCOMPARE(Q(playlists[0]->image), QString("l.jpg"));
    QCOMPARE(playlists[0]->content_size_bytes, int64_t(1024));
    QCOMPARE(playlists[0]->tracks_count, int64_t(12));
    QVERIFY(playlists[0]->active);
    QCOMPARE(playlists[1]->id, int64_t(0));
    QCOMPARE(playlists[2]->id, int64_t(6));
    // Neither "12" nor 1 is converted: a number must be a JSON number and a flag a JSON boolean,
    // otherwise they read as 0 and false.
    QCOMPARE(playlists[2]->tracks_count, int64_t(0));
    QVERIFY(!playlists[2]->active);
    // An object where the array should be gives an empty list.
    QVERIFY(JsonConverter::PlaylistsFromResponse(R"({"playlists": {}})").empty());
}

void CatalogueReadersTest::contentSize_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<qint64>("size");

    // This size needs more than 32 bits; the ids in the tracks test below, in contrast, are
    // limited to 32.
    QTest::newRow("five thousand million") << "5000000000" << qint64(5000000000LL);
    // Fractions are cut toward zero here, while the 32-bit integers of the playback configuration
    // read a fraction as 0.
    QTest::newRow("fraction is cut") << "12.7" << qint64(12);
    QTest::newRow("negative fraction toward zero") << "-3.9" << qint64(-3);
    QTest::newRow("string of digits") << "\"123\"" << qint64(0);
    QTest::newRow("null") << "null" << qint64(0);
    QTest::newRow("boolean") << "true" << qint64(0);
    // A 64-bit integer ends near 9.22e18. Converting a larger double is undefined in C++, so the
    // reader has to test the range first; the result is 0, not the nearest limit.
    QTest::newRow("beyond 64 bits") << "1e30" << qint64(0);
    QTest::newRow("far below 64 bits") << "-1e30" << qint64(0);
}

void CatalogueReadersTest::contentSize()
{
    QFETCH(QString, json);
    QFETCH(qint64, size);

    // The row's text goes in unquoted, so the row itself decides the JSON type: 123 in quotes
    // arrives as a string.
    const QString body = QStringLiteral(R"({"playlists": [{"content_size_bytes": %1}]})").arg(json);
    QCOMPARE(JsonConverter::PlaylistsFromResponse(body).at(0)->content_size_bytes, size);
}

void CatalogueReadersTest::recommendedPlaylistsReadFourKeys()
{
    const auto playlists = JsonConverter::RecommendedPlaylistsFromResponse(R"({"playlists": [
        {"id": 8, "name": "Утро", "image": "u.jpg", "main": true,
         "content_size_bytes": 99, "tracks_count": 4, "active": true},
        {"id": 9, "main": 1}
    ]})");

    QCOMPARE(playlists.size(), size_t(2));
    QCOMPARE(playlists[0]->id, int64_t(8));
    QCOMPARE(Q(playlists[0]->name), QString("Утро"));
    QCOMPARE(Q(playlists[0]->image), QString("u.jpg"));
    QVERIFY(playlists[0]->main);
    // These three keys are in the reply with other values, but this reader leaves their fields at
    // the defaults.
    QCOMPARE(playlists[0]->content_size_bytes, int64_t(0));
    QCOMPARE(playlists[0]->tracks_count, int64_t(0));
    QVERIFY(!playlists[0]->active);
    // The number 1 does not count as true.
    QVERIFY(!playlists[1]->main);
}

void CatalogueReadersTest::tracks()
{
    const auto tracks = JsonConverter::TracksFromResponse(
        R"({"tracks": [{"id": 3, "name": "Песня", "author": "Автор", "image": "t.jpg"}, {"id": 2147483648}]})");

    QVERIFY(tracks);
    QCOMPARE(tracks->size(), size_t(2));
    QCOMPARE(tracks->at(0).id, int64_t(3));
    QCOMPARE(Q(tracks->at(0).name), QString("Песня"));
    QCOMPARE(Q(tracks->at(0).author), QString("Автор"));
    QCOMPARE(Q(tracks->at(0).image), QString("t.jpg"));
    // 2147483648 is one more than the largest 32-bit integer, so it reads as 0 although the field
    // itself has 64 bits.
    QCOMPARE(tracks->at(1).id, int64_t(0));
}

void CatalogueReadersTest::trackNameSplit_data()
{
    // The configuration reader's nameSplit test uses the same rows, so both readers have to split
    // names alike.
    Fixtures::AddNameSplitRows();
}

void CatalogueReadersTest::trackNameSplit()
{
    QFETCH(QString, name);
    QFETCH(QString, author);
    QFETCH(QString, readName);
    QFETCH(QString, readAuthor);

    // The array goes straight to the reader, with no reply body around it.
    const QJsonArray array {QJsonObject {{"name", name}, {"author", author}}};
    const auto tracks = JsonConverter::PlaylistTracksFromArray(array);
    QCOMPARE(tracks.size(), size_t(1));
    QCOMPARE(Q(tracks[0].name), readName);
    QCOMPARE(Q(tracks[0].author), readAuthor);
}

void CatalogueReadersTest::tracksReplyNeverGivesNull_data()
{
    QTest::addColumn<QString>("body");

    QTest::newRow("empty array") << R"({"tracks": []})";
    QTest::newRow("missing") << R"({"success": true})";
    QTest::newRow("not json") << "";
}

void CatalogueReadersTest::tracksReplyNeverGivesNull()
{
    QFETCH(QString, body);

    const auto tracks = JsonConverter::TracksFromResponse(body);
    // Leaves the test on a null result, before the next line would dereference it.
    QVERIFY(tracks);
    QVERIFY(tracks->empty());
}

void CatalogueReadersTest::contentSettingsSimpleForm()
{
    // With "advanced" false only the top-level playlist is read; the "day" part is ignored even
    // though it is there.
    const ContentPlaylistSettings simple = ContentPlaylistSettingsFromJson(
        Object(R"({"advanced": false, "playlist_id": 4, "playlist_name": "Поп", "day": {"playlist_id": 5,
                   "playlist_name": "День"}})"));
    QVERIFY(!simple.advanced);
    QCOMPARE(simple.playlist_id, 4);
    QCOMPARE(Q(simple.playlist_name), QString("Поп"));
    QCOMPARE(simple.day_playlist_id, 0);
    QVERIFY(simple.day_playlist_name.empty());

    // A part is no substitute for the missing top-level playlist: the id stays 0 and does not
    // become 5.
    const ContentPlaylistSettings onlyPart =
        ContentPlaylistSettingsFromJson(Object(R"({"advanced": false, "day": {"playlist_id": 5}})"));
    QCOMPARE(onlyPart.playlist_id, 0);
    QVERIFY(onlyPart.day_playlist_name.empty());

    // Only a JSON true selects the advanced form, so with the number 1 the top-level id 4 is read.
    const ContentPlaylistSettings advancedAsNumber =
        ContentPlaylistSettingsFromJson(Object(R"({"advanced": 1, "playlist_id": 4})"));
    QVERIFY(!advancedAsNumber.advanced);
    QCOMPARE(advancedAsNumber.playlist_id, 4);
}

void CatalogueReadersTest::contentSettingsAdvancedForm()
{
    // The reverse of the simple form: the four parts count, the top-level id 4 and its name are
    // dropped, and the absent "evening" stays at 0 with an empty name.
    const ContentPlaylistSettings settings = ContentPlaylistSettingsFromJson(Object(R"({
        "advanced": true, "playlist_id": 4, "playlist_name": "Поп",
        "day": {"playlist_id": 1, "playlist_name": "День"},
        "night": {"playlist_id": 2, "playlist_name": "Ночь"},
        "morning": {"playlist_id": 3, "playlist_name": "Утро"}
    })"));

    QVERIFY(settings.advanced);
    QCOMPARE(settings.playlist_id, 0);
    QVERIFY(settings.playlist_name.empty());
    QCOMPARE(settings.day_playlist_id, 1);
    QCOMPARE(settings.night_playlist_id, 2);
    QCOMPARE(settings.morning_playlist_id, 3);
    QCOMPARE(settings.evening_playlist_id, 0);
    QCOMPARE(Q(settings.day_playlist_name), QString("День"));
    QCOMPARE(Q(settings.night_playlist_name), QString("Ночь"));
    QCOMPARE(Q(settings.morning_playlist_name), QString("Утро"));
    QVERIFY(settings.evening_playlist_name.empty());
}

void CatalogueReadersTest::playlistsSettingsReply()
{
    // The three sections are read independently: "music" in the simple form, "video" in the
    // advanced one with a single part, and "photo", which is no object, as defaults.
    const auto settings = JsonConverter::PlaylistsSettingsFromResponse(R"({"settings": {
        "music": {"advanced": false, "playlist_id": 10, "playlist_name": "М"},
        "video": {"advanced": true, "evening": {"playlist_id": 21, "playlist_name": "В"}},
        "photo": 5
    }})");

    QVERIFY(settings);
    QCOMPARE(settings->music.playlist_id, 10);
    QCOMPARE(Q(settings->music.playlist_name), QString("М"));
    QVERIFY(settings->video.advanced);
    QCOMPARE(settings->video.evening_playlist_id, 21);
    QVERIFY(!settings->photo.advanced);
    QCOMPARE(settings->photo.playlist_id, 0);

    // Even an unreadable body gives a settings object, so the result can be used without a null
    // check.
    const auto empty = JsonConverter::PlaylistsSettingsFromResponse("not json");
    QVERIFY(empty);
    QVERIFY(!empty->music.advanced && empty->music.playlist_id == 0);
}

void CatalogueReadersTest::settingsWriters()
{
    ContentPlaylistSettings simple;
    simple.playlist_id = 4;
    simple.playlist_name = "Поп";
    simple.day_playlist_id = 9;
    // The writer sends only the fields of the chosen form: the day id 9 and the name are set here
    // but do not appear in the JSON.
    QCOMPARE(JsonConverter::ContentPlaylistSettingsToJson(simple),
             Object(R"({"advanced": false, "playlist_id": 4})"));

    ContentPlaylistSettings advanced;
    advanced.advanced = true;
    advanced.playlist_id = 4;
    advanced.day_playlist_id = 1;
    advanced.night_playlist_id = 2;
    advanced.morning_playlist_id = 3;
    // An id of 0 is still written, so all four parts are in the expected object.
    advanced.evening_playlist_id = 0;
    advanced.day_playlist_name = "День";
    const QJsonObject expectedAdvanced = Object(R"({"advanced": true,
        "day": {"playlist_id": 1}, "night": {"playlist_id": 2},
        "morning": {"playlist_id": 3}, "evening": {"playlist_id": 0}})");
    QCOMPARE(JsonConverter::ContentPlaylistSettingsToJson(advanced), expectedAdvanced);

    PlaylistsSettings settings;
    settings.music = simple;
    settings.video = advanced;
    const QJsonObject written = JsonConverter::PlaylistsSettingsToJson(settings);
    QCOMPARE(written.keys(), QStringList {"settings"});
    const QJsonObject inner = written.value("settings").toObject();
    // QJsonObject keeps its keys sorted, hence this order. The parentheses around the list keep
    // its commas from splitting the macro's arguments.
    QCOMPARE(inner.keys(), QStringList({"music", "photo", "video"}));
    QCOMPARE(inner.value("video").toObject(), expectedAdvanced);
    // The photo settings were never set, and they are still sent, as the simple form with id 0.
    QCOMPARE(inner.value("photo").toObject(), Object(R"({"advanced": false, "playlist_id": 0})"));

    // What the writer sends, the reader reads back (names aside, which are never sent).
    const auto read = JsonConverter::PlaylistsSettingsFromResponse(
        QString::fromUtf8(QJsonDocument(written).toJson()));
    QCOMPARE(read->video.morning_playlist_id, 3);
    QCOMPARE(read->music.playlist_id, 4);
}

void CatalogueReadersTest::certificateUrl()
{
    QCOMPARE(Q(JsonConverter::CertificateUrlFromResponse(R"({"url": "https://cert.local/c.pdf"})")),
             QString("https://cert.local/c.pdf"));
    // A link of the wrong type and an empty body both end as an empty string.
    QVERIFY(JsonConverter::CertificateUrlFromResponse(R"({"url": 5})").empty());
    QVERIFY(JsonConverter::CertificateUrlFromResponse("").empty());
}

void CatalogueReadersTest::likeStatus_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("status");

    QTest::newRow("true") << R"({"like_status": true})" << int(Core::DataTypes::Playback::Liked);
    QTest::newRow("false") << R"({"like_status": false})" << int(Core::DataTypes::Playback::Disliked);
    QTest::newRow("null") << R"({"like_status": null})" << int(Core::DataTypes::Playback::Neutral);
    QTest::newRow("missing") << R"({"success": true})" << int(Core::DataTypes::Playback::Neutral);
    // Any value that is present and not null counts as an answer, and only true means liked, so
    // the number 1 gives Disliked.
    QTest::newRow("number one") << R"({"like_status": 1})" << int(Core::DataTypes::Playback::Disliked);
    QTest::newRow("not json") << "" << int(Core::DataTypes::Playback::Neutral);
}

void CatalogueReadersTest::likeStatus()
{
    QFETCH(QString, body);
    QFETCH(int, status);

    // Compared as int, the type of the data column, which needs no registration of the enum with
    // Qt.
    QCOMPARE(int(JsonConverter::LikeStatusFromResponse(body)), status);
}
