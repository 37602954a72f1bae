#include "RequestsTest.h"

#include "Fixture.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>
#include <QtTest>

#include <functional>

using namespace Core::DataTypes;
using Core::Networking::ServerConnection;

namespace {

// Table targets are written below this prefix; the tests put it back before comparing with the
// recorded target.
const QByteArray apiPath = "/api/player/legacy/v1/";
// Also the expected content type of the GET rows, although they carry no body.
const QByteArray form = "application/x-www-form-urlencoded";
const QByteArray json = "application/json";

// Headers Qt sends by itself; a request may add only its content type and the token.
const QList<QByteArray> standardHeaders = {"host", "connection", "accept-encoding", "accept-language",
                                           "user-agent", "content-length", "content-type"};

Auth::BusinessType BusinessTypeWithId(int id)
{
    Auth::BusinessType type;
    type.id = id;
    return type;
}

// Only the id is filled in, because the requests built from a style send nothing else of it.
Auth::MusicStyle MusicStyleWithId(int id)
{
    Auth::MusicStyle style;
    style.id = id;
    return style;
}

Playlists::Playlist PlaylistWithId(long id)
{
    Playlists::Playlist playlist;
    playlist.id = id;
    return playlist;
}

// The date, shop and row id are the same in each report. The rowid of 99 is there to be left out:
// the expected statistics body has no such field.
Core::Statistics::Report MakeReport(int volume, std::string type, std::string time, int trackId)
{
    Core::Statistics::Report report;
    report.volume = volume;
    report.type = type;
    report.time = time;
    report.date = "01.02.2024";
    report.track_id = trackId;
    report.shop_id = 1;
    report.rowid = 99;
    return report;
}

// Reads a form body back the way a standard form decoder does ('+' is a blank).
QList<QPair<QString, QString>> DecodedForm(const QByteArray& body)
{
    QList<QPair<QString, QString>> fields;
    // Each item is a copy, because the next step changes it.
    for (QByteArray item : body.split('&')) {
        // Must come before percent-decoding. "%2B7" then gives "+7"; in the other order the
        // decoded plus would turn into a blank.
        item.replace('+', ' ');
        // The first '=' ends the name. An '=' inside a value has to arrive as %3D, so it can't be
        // taken for the separator.
        const int equals = item.indexOf('=');
        fields.append({QUrl::fromPercentEncoding(item.left(equals)),
                       QUrl::fromPercentEncoding(item.mid(equals + 1))});
    }
    return fields;
}

// The typed parameters do the conversion Qt Test needs: a streamed value must have exactly its
// column's type, so a lambda has to become a Sender and a literal a QByteArray before reaching
// newRow. The streaming order must stay that of the addColumn calls.
void AddRow(const char* name, Sender send, QByteArray method, QByteArray target, bool token,
            QByteArray contentType, QByteArray body)
{
    QTest::newRow(name) << send << method << target << token << contentType << body;
}

} // namespace

// Starts the one service that the tests share. A failure here makes Qt Test skip the test
// functions.
void RequestsTest::initTestCase()
{
    service = std::make_unique<StandInService>();
    QVERIFY(service->IsRunning());
}

// Qt Test runs this before each data row as well as each plain test. Without the clearing, the
// checks for exactly one request and the reads of the first one would see leftovers from the
// previous row.
void RequestsTest::init()
{
    service->SetState(StandInState());
    service->ClearRequests();
}

// The table serves two tests, so a new row is also run without a token; its token column then
// decides whether the request must fail or go out. Bodies are compared byte for byte, which makes
// field order, indentation and the final line break part of the expectation.
void RequestsTest::requestIsSentAsTheServiceExpects_data()
{
    QTest::addColumn<Sender>("send");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target"); // below the base path; "*" stands for the timestamp
    QTest::addColumn<bool>("token");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");

    // The plus has to travel as %2B, since a bare one reads as a blank in a form.
    AddRow("SendConfirmationCode", [](auto& c, auto& o) {
        c.SendConfirmationCode("+79001234567", o.OnSuccess(), o.OnError());
    }, "POST", "auth/send_confirmation_code", false, form, "phone=%2B79001234567&lang=ru");
    AddRow("BusinessTypes", [](auto& c, auto& o) { c.BusinessTypes(o.OnSuccess(), o.OnError()); },
           "GET", "auth/business_types?lang=ru", false, form, "");
    AddRow("MusicStyles", [](auto& c, auto& o) { c.MusicStyles(o.OnSuccess(), o.OnError()); },
           "GET", "auth/music_styles?lang=ru", false, form, "");
    // The raw string shows the bytes sent. The password is pa, one backslash, ss, and JSON doubles
    // that backslash; the quotes in the login get one each.
    AddRow("PlaybackObjects with escaped characters", [](auto& c, auto& o) {
        c.PlaybackObjects("user \"q\"", "pa\\ss", o.OnSuccess(), o.OnError());
    }, "POST", "auth/objects", false, json, R"({"login":"user \"q\"","password":"pa\\ss"})");
    // The keys are expected in alphabetical order, not in the order of the arguments.
    AddRow("SignIn", [](auto& c, auto& o) {
        c.SignIn("user \"q\"", "pa\\ss", ObjectWithCode("shop-1"), o.OnSuccess(), o.OnError());
    }, "POST", "auth/sign_in", false, json,
       R"({"code":"shop-1","login":"user \"q\"","password":"pa\\ss"})");
    // Blanks are expected as %20, not as '+'. A Cyrillic letter takes two UTF-8 bytes and so two
    // escapes, the first one being %D0%A1, while the hyphen stays as it is.
    AddRow("SignUp", [](auto& c, auto& o) {
        c.SignUp("+7 900", "Санкт-Петербург", o.OnSuccess(), o.OnError());
    }, "POST", "auth/sign_up", false, form,
       "phone=%2B7%20900&city=%D0%A1%D0%B0%D0%BD%D0%BA%D1%82-%D0%9F%D0%B5%D1%82%D0%B5%D1%80"
       "%D0%B1%D1%83%D1%80%D0%B3&lang=ru");

    // The timestamp differs from run to run, so the test swaps the sent digits for "*" before
    // comparing.
    AddRow("PlaybackConfigurationVersion", [](auto& c, auto& o) {
        c.PlaybackConfigurationVersion(o.OnSuccess(), o.OnError());
    }, "GET", "shop-1/playback/version?timestamp=*", true, form, "");
    AddRow("GetPlaybackConfiguration", [](auto& c, auto& o) {
        c.GetPlaybackConfiguration(o.OnSuccess(), o.OnError());
    }, "GET", "shop-1/playback/configuration_v2?timestamp=*&lang=ru", true, form, "");
    AddRow("SendPlayerVersion", [](auto& c, auto& o) {
        c.SendPlayerVersion("3.13", "Linux", "Debian 12 (x86_64)", o.OnSuccess(), o.OnError());
    }, "POST", "shop-1/player_version", true, form,
       "version=3.13&os=Linux&platform_info=Debian%2012%20%28x86_64%29");
    AddRow("RecommendedPlaylists", [](auto& c, auto& o) {
        c.RecommendedPlaylists(BusinessTypeWithId(4), MusicStyleWithId(9), o.OnSuccess(), o.OnError());
    }, "GET", "shop-1/playlists/recommended?business_type_id=4&music_style_id=9", true, form, "");
    AddRow("SetBusinessType", [](auto& c, auto& o) {
        c.SetBusinessType(BusinessTypeWithId(4), o.OnSuccess(), o.OnError());
    }, "POST", "shop-1/set_business_type", true, form, "business_type_id=4");
    // Decoded, the value is an indented JSON array ending in a line break: "[", then 3 and 5 on
    // lines of their own after four blanks, then "]". The ids are sent as numbers, in the order
    // given.
    AddRow("SetMusicStyles", [](auto& c, auto& o) {
        c.SetMusicStyles({std::make_shared<Auth::MusicStyle>(MusicStyleWithId(3)),
                          std::make_shared<Auth::MusicStyle>(MusicStyleWithId(5))},
                         o.OnSuccess(), o.OnError());
    }, "POST", "shop-1/set_music_styles", true, form,
       "music_styles=%5B%0A%20%20%20%203%2C%0A%20%20%20%205%0A%5D%0A");
    // With no styles the field still carries an array, "[\n]\n", rather than an empty value.
    AddRow("SetMusicStyles without styles", [](auto& c, auto& o) {
        c.SetMusicStyles({}, o.OnSuccess(), o.OnError());
    }, "POST", "shop-1/set_music_styles", true, form, "music_styles=%5B%0A%5D%0A");
    // Stock music asks for a language; the music and photo rows below expect no query.
    AddRow("Playlists of stock music", [](auto& c, auto& o) {
        c.Playlists(Playlists::StockMusic, o.OnSuccess(), o.OnError());
    }, "GET", "shop-1/playlists/stock_music?lang=ru", true, form, "");
    AddRow("Playlists of music", [](auto& c, auto& o) {
        c.Playlists(Playlists::Music, o.OnSuccess(), o.OnError());
    }, "GET", "shop-1/playlists/music", true, form, "");
    AddRow("Playlists of photo", [](auto& c, auto& o) {
        c.Playlists(Playlists::Photo, o.OnSuccess(), o.OnError());
    }, "GET", "shop-1/playlists/photo", true, form, "");
    AddRow("TracksOfPlaylist", [](auto& c, auto& o) {
        c.TracksOfPlaylist(Playlists::Video, PlaylistWithId(15), o.OnSuccess(), o.OnError());
    }, "GET", "shop-1/playlists/video/15", true, form, "");
    AddRow("LoadPlaylistsSettings", [](auto& c, auto& o) {
        c.LoadPlaylistsSettings(o.OnSuccess(), o.OnError());
    }, "GET", "shop-1/playlists/settings", true, form, "");
    // A POST without a body, for which the test expects a Content-Length of 0.
    AddRow("SetPlaylistAsActive", [](auto& c, auto& o) {
        c.SetPlaylistAsActive(Playlists::Music, PlaylistWithId(21), o.OnSuccess(), o.OnError());
    }, "POST", "shop-1/playlists/music/21/activate", true, form, "");
    // Same path as plain activation; only the body tells them apart. The flags map in order to
    // morning, day, evening and night, and the single true in first place shows up a swap with
    // morning.
    AddRow("SetPlaylistAsActiveForPeriods", [](auto& c, auto& o) {
        c.SetPlaylistAsActiveForPeriods(Playlists::Photo, PlaylistWithId(21), true, false, false, false,
                                        o.OnSuccess(), o.OnError());
    }, "POST", "shop-1/playlists/photo/21/activate", true, form,
       "morning=true&day=false&evening=false&night=false");
    AddRow("DeactivatePlaylist", [](auto& c, auto& o) {
        c.DeactivatePlaylist(Playlists::StockMusic, PlaylistWithId(21), o.OnSuccess(), o.OnError());
    }, "POST", "shop-1/playlists/stock_music/21/deactivate", true, form, "");
    AddRow("LoadCertificate", [](auto& c, auto& o) { c.LoadCertificate(o.OnSuccess(), o.OnError()); },
           "GET", "shop-1/certificate?lang=ru", true, form, "");
    // The reports keep their order, track 101 before track 7, and their keys are sorted by name.
    // The numeric shop_id comes from the report, while the path uses the object code.
    AddRow("SendStatistics", [](auto& c, auto& o) {
        c.SendStatistics({MakeReport(80, "music", "10:11:12", 101), MakeReport(55, "clip", "10:12:00", 7)},
                         o.OnSuccess(), o.OnError());
    }, "POST", "shop-1/statistics", true, json,
       "[\n"
       "    {\n"
       "        \"date\": \"01.02.2024\",\n"
       "        \"shop_id\": 1,\n"
       "        \"time\": \"10:11:12\",\n"
       "        \"track_id\": 101,\n"
       "        \"type\": \"music\",\n"
       "        \"volume\": 80\n"
       "    },\n"
       "    {\n"
       "        \"date\": \"01.02.2024\",\n"
       "        \"shop_id\": 1,\n"
       "        \"time\": \"10:12:00\",\n"
       "        \"track_id\": 7,\n"
       "        \"type\": \"clip\",\n"
       "        \"volume\": 55\n"
       "    }\n"
       "]\n");
    // An empty list is still sent, as an empty array.
    AddRow("SendStatistics without reports", [](auto& c, auto& o) {
        c.SendStatistics({}, o.OnSuccess(), o.OnError());
    }, "POST", "shop-1/statistics", true, json, "[\n]\n");
    // A like is sent as 1 and its withdrawal, in the next row, as -1.
    AddRow("SendLikeAction like", [](auto& c, auto& o) {
        c.SendLikeAction(77, Core::LikeAction::Like, o.OnSuccess(), o.OnError());
    }, "POST", "shop-1/likes_dislikes", true, form, "value=1&track_id=77");
    AddRow("SendLikeAction withdraw", [](auto& c, auto& o) {
        c.SendLikeAction(77, Core::LikeAction::Neutral, o.OnSuccess(), o.OnError());
    }, "POST", "shop-1/likes_dislikes", true, form, "value=-1&track_id=77");
    AddRow("SignOut", [](auto& c, auto& o) { c.SignOut(o.OnSuccess(), o.OnError()); },
           "POST", "shop-1/sign_out", true, form, "");
    AddRow("DeleteAccount", [](auto& c, auto& o) { c.DeleteAccount(o.OnSuccess(), o.OnError()); },
           "GET", "shop-1/delete_account", true, form, "");
}

// Sends one table request over a connection that has both an object and a token. Rows marked as
// needing no token therefore prove that the header is left out on purpose, not because there was
// none to send.
void RequestsTest::requestIsSentAsTheServiceExpects()
{
    QFETCH(Sender, send);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(bool, token);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);

    ServerConnection connection(StandInServer(*service), ObjectWithCode("shop-1"), "tok-1");
    RequestOutcome outcome;
    // Taken around the whole exchange, so a timestamp made during the request has to lie between
    // the two readings.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    send(connection, outcome);
    QTRY_VERIFY(outcome.Finished());
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    // Comparing the whole list also rules out a second callback or an error beside the success.
    QCOMPARE(outcome.events, QStringList{"success"});

    // Held in a local, which keeps the reference to its first element valid to the end of the
    // test.
    const auto requests = service->Requests();
    QCOMPARE(requests.size(), size_t(1));
    const auto& request = requests.front();
    QCOMPARE(request.method, method);
    QByteArray sentTarget = request.target;
    const auto timestamp = QRegularExpression("timestamp=(\\d+)").match(QString::fromUtf8(sentTarget));
    // Both bounds are inclusive because the clock counts whole seconds, so all three values are
    // often equal. A row that expects a timestamp but gets none still fails, as its "*" then
    // matches nothing in the sent target.
    if (timestamp.hasMatch()) {
        QVERIFY(timestamp.captured(1).toLongLong() >= before);
        QVERIFY(timestamp.captured(1).toLongLong() <= after);
        sentTarget.replace(timestamp.captured(1).toUtf8(), "*");
    }
    QCOMPARE(sentTarget, apiPath + target);
    // Compared in both directions: a token sent where the row says false fails just like a missing
    // one.
    QCOMPARE(request.HasHeader("token"), token);
    if (token)
        QCOMPARE(request.Header("token"), QByteArray("tok-1"));
    QCOMPARE(request.Header("Content-Type"), contentType);
    // The length counts bytes, for example 19 for "value=1&track_id=77". GET rows are left out of
    // this check.
    if (method == "POST")
        QCOMPARE(request.Header("Content-Length"), QByteArray::number(body.size()));
    // Fails on any header beyond the standard ones and the token, and prints its name. Standard
    // names are matched without regard to case, the token's name exactly.
    for (const auto& header : request.headers)
        QVERIFY2(header.first == "token" || standardHeaders.contains(header.first.toLower()),
                 header.first.constData());
    QCOMPARE(request.body, body);
}

// Reuses the whole table, although this test fetches only the callable and the token flag.
void RequestsTest::requestNeedingTheTokenWaitsForIt_data()
{
    requestIsSentAsTheServiceExpects_data();
}

// A connection without its token (the credential store has not given it yet) fails each request
// that needs it before returning and sends it nowhere; the others go out as usual.
void RequestsTest::requestNeedingTheTokenWaitsForIt()
{
    QFETCH(Sender, send);
    QFETCH(bool, token);

    ServerConnection connection(StandInServer(*service), ObjectWithCode("shop-1"), "");
    RequestOutcome outcome;
    send(connection, outcome);
    // Requests that work without a token must still succeed over this connection.
    if (!token) {
        QTRY_VERIFY(outcome.Finished());
        QCOMPARE(outcome.events, QStringList{"success"});
        QCOMPARE(service->Requests().size(), size_t(1));
        return;
    }
    // Deliberately not a waiting check: no events are processed between the send and this line, so
    // the error must have been reported before the call returned.
    QCOMPARE(outcome.events, QStringList{"error"});
    QCOMPARE(QString::fromStdString(outcome.error->message),
             QString("Хранилище паролей заблокировано: плеер обратится к серверу, как только оно откроется"));
    // A request sent after it arrives alone.
    RequestOutcome later;
    // Needs no token, so it goes out over the same connection. Waiting for its reply also gives a
    // wrongly sent first request time to show up in the log.
    connection.BusinessTypes(later.OnSuccess(), later.OnError());
    QTRY_VERIFY(later.Finished());
    // The event loop has run by now, so this catches the same error being reported twice.
    QCOMPARE(outcome.events, QStringList{"error"});
    const auto requests = service->Requests();
    QCOMPARE(requests.size(), size_t(1));
    // Path() is compared without the "?lang=ru" that the full target of this request has.
    QCOMPARE(requests.front().Path(), apiPath + "auth/business_types");
}

// Starts 16 requests without waiting in between, then waits until the shared counter is back at
// zero and checks what the callbacks stored. The callbacks write to locals by reference, so those
// reads belong after the wait.
void RequestsTest::resultsReachTheSuccessCallbacks()
{
    // Has neither object nor token, which is enough for the requests made before or during signing
    // in.
    ServerConnection guest(StandInServer(*service));
    ServerConnection connection(StandInServer(*service), ObjectWithCode("shop-1"), "tok-1");
    int pending = 0;
    // QFAIL leaves only this lambda, not the test, but marks the test as failed. Counting down
    // first lets the wait below end at once instead of running into its timeout.
    auto failed = [&pending](std::shared_ptr<NetworkError> error) {
        --pending;
        QFAIL(error->ToString().c_str());
    };
    // Counts up while the callback argument is being built, so before the request itself starts;
    // even a callback that ran immediately would find itself counted. The check is captured by
    // copy because it outlives this call. The parameter pack lets one wrapper serve callbacks with
    // one result and those with two.
    auto expect = [&pending](auto check) {
        ++pending;
        return [&pending, check](auto... results) {
            --pending;
            check(results...);
        };
    };

    std::vector<std::shared_ptr<Auth::PlaybackObject>> objects;
    guest.PlaybackObjects("user \"q\"", "pa\\ss", expect([&](auto received) { objects = received; }), failed);
    std::string token;
    guest.SignIn("user \"q\"", "pa\\ss", ObjectWithCode("shop-1"), expect([&](auto t) { token = t; }), failed);
    std::shared_ptr<Auth::PlaybackObject> newObject;
    std::string newToken;
    // Signing up delivers two results in one call, the new object and its token.
    guest.SignUp("+7 999", "Казань", expect([&](auto object, auto t) {
        newObject = object;
        newToken = t;
    }), failed);
    std::string code;
    guest.SendConfirmationCode("+7 999", expect([&](auto c) { code = c; }), failed);
    std::vector<std::shared_ptr<Auth::BusinessType>> types;
    guest.BusinessTypes(expect([&](auto received) { types = received; }), failed);
    std::vector<std::shared_ptr<Auth::MusicStyle>> styles;
    guest.MusicStyles(expect([&](auto received) { styles = received; }), failed);

    long version = 0;
    connection.PlaybackConfigurationVersion(expect([&](long v) { version = v; }), failed);
    std::shared_ptr<Playback::PlaybackConfiguration> configuration;
    connection.GetPlaybackConfiguration(expect([&](auto received) { configuration = received; }), failed);
    std::vector<std::shared_ptr<Playlists::Playlist>> playlists;
    connection.Playlists(Playlists::Music, expect([&](auto received) { playlists = received; }), failed);
    std::shared_ptr<std::vector<Playlists::Track>> tracks;
    connection.TracksOfPlaylist(Playlists::Video, PlaylistWithId(15),
                                expect([&](auto received) { tracks = received; }), failed);
    std::shared_ptr<Playlists::PlaylistsSettings> settings;
    connection.LoadPlaylistsSettings(expect([&](auto received) { settings = received; }), failed);
    std::vector<std::shared_ptr<Playlists::RecommendedPlaylist>> recommended;
    connection.RecommendedPlaylists(BusinessTypeWithId(4), MusicStyleWithId(9),
                                    expect([&](auto received) { recommended = received; }), failed);
    std::string certificate;
    connection.LoadCertificate(expect([&](auto url) { certificate = url; }), failed);
    // Each callback writes its own slot, so the replies may arrive in any order.
    std::vector<Playback::LikeStatus> ratings(3, Playback::Disliked);
    connection.SendLikeAction(5, Core::LikeAction::Like, expect([&](auto s) { ratings[0] = s; }), failed);
    connection.SendLikeAction(5, Core::LikeAction::Dislike, expect([&](auto s) { ratings[1] = s; }), failed);
    connection.SendLikeAction(5, Core::LikeAction::Neutral, expect([&](auto s) { ratings[2] = s; }), failed);

    // Nothing below is meaningful until every wrapper has counted itself down.
    QTRY_COMPARE(pending, 0);
    QCOMPARE(objects.size(), size_t(2));
    QCOMPARE(objects[0]->name, std::string("Кафе"));
    // A code full of characters that are special in a URL arrives unchanged; escaping is left to
    // the moment it goes into a path.
    QCOMPARE(objects[1]->code, std::string("a/b?c#d%e f"));
    QCOMPARE(token, std::string("tok-1"));
    QCOMPARE(newObject->code, std::string("new-shop"));
    QCOMPARE(newToken, std::string("tok-3"));
    QCOMPARE(code, std::string("4321"));
    QCOMPARE(types.size(), size_t(1));
    QCOMPARE(types[0]->id, 4);
    QCOMPARE(styles.size(), size_t(1));
    QCOMPARE(styles[0]->name, std::string("Джаз"));
    // QCOMPARE wants the same type on both sides, hence the long literal here and the int64_t
    // below.
    QCOMPARE(version, 7L);
    QCOMPARE(configuration->version, int64_t(7));
    QCOMPARE(configuration->content[Playback::Music].size(), size_t(1));
    QCOMPARE(configuration->content[Playback::Music][0].author, std::string("Artist"));
    QCOMPARE(playlists.size(), size_t(1));
    QCOMPARE(playlists[0]->name, std::string("Jazz"));
    QCOMPARE(tracks->size(), size_t(1));
    QCOMPARE(tracks->at(0).name, std::string("Clip"));
    QCOMPARE(settings->video.playlist_id, 15);
    QCOMPARE(recommended.size(), size_t(1));
    QVERIFY(recommended[0]->main);
    QCOMPARE(certificate, std::string("http://127.0.0.1:1/certificate.pdf"));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(ratings, (std::vector<Playback::LikeStatus>{Playback::Liked, Playback::Disliked,
                                                         Playback::Neutral}));
}

// Values that would come back changed or split if one escape were missed.
void RequestsTest::formValuesReadBackExactly_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("leading plus") << "+7 (900) 123-45-67";
    // Unescaped, this would break one field into two.
    QTest::newRow("form delimiters") << "a&b=c";
    // The "%41" tests the percent sign itself: unless it is sent as %2541, it reads back as "A".
    QTest::newRow("percent sequence") << "50% off %41";
    QTest::newRow("reserved characters") << "semi;colon#hash?q/slash,comma*star!'()";
    QTest::newRow("cyrillic") << "Ростов-на-Дону";
    QTest::newRow("line break and tab") << "a\nb\tc";
}

// Sends the same value as phone and as city and decodes the recorded body. Comparing the complete
// list of pairs checks the number and order of the fields too, so a delimiter leaking out of a
// value shows up as an extra pair.
void RequestsTest::formValuesReadBackExactly()
{
    QFETCH(QString, value);
    ServerConnection guest(StandInServer(*service));
    RequestOutcome outcome;
    guest.SignUp(value.toStdString(), value.toStdString(), outcome.OnSuccess(), outcome.OnError());
    QTRY_VERIFY(outcome.Finished());
    const QList<QPair<QString, QString>> expected = {{"phone", value}, {"city", value}, {"lang", "ru"}};
    QCOMPARE(DecodedForm(service->Requests().front().body), expected);
}

// The slash, question mark, hash, percent sign and blank in the code must arrive escaped. A bare
// slash would add a path segment, and a bare question mark would start the query early.
void RequestsTest::objectCodeStaysOnePathSegment()
{
    ServerConnection connection(StandInServer(*service), ObjectWithCode("a/b?c#d%e f"), "tok-2");
    RequestOutcome outcome;
    connection.SignOut(outcome.OnSuccess(), outcome.OnError());
    QTRY_VERIFY(outcome.Finished());
    QCOMPARE(outcome.events, QStringList{"success"});
    QCOMPARE(service->Requests().front().target, apiPath + "a%2Fb%3Fc%23d%25e%20f/sign_out");
}

// Switches object and token while the first request is still unanswered. That request must keep
// the old pair, and the second must use the new one.
void RequestsTest::newObjectAndTokenApplyToLaterRequests()
{
    ServerConnection connection(StandInServer(*service), ObjectWithCode("shop-1"), "tok-1");
    RequestOutcome first, second;
    connection.SignOut(first.OnSuccess(), first.OnError());
    // No events are processed between the first call and this one, so the first request has to
    // take its code and token at the time of the call.
    connection.SetPlaybackObjectAndToken(ObjectWithCode("new-shop"), "tok-3");
    connection.SignOut(second.OnSuccess(), second.OnError());
    QTRY_VERIFY(first.Finished() && second.Finished());
    QCOMPARE(first.events, QStringList{"success"});
    QCOMPARE(second.events, QStringList{"success"});
    QStringList sent;
    for (const auto& request : service->Requests())
        sent.append(QString::fromUtf8(request.target + " " + request.Header("token")));
    // The two requests may be recorded in either order. Sorting puts "new-shop" before "shop-1",
    // as the expected list has it.
    sent.sort();
    // Path and token are joined in one string, so an old code sent with a new token would fail.
    QCOMPARE(sent, (QStringList{apiPath + "new-shop/sign_out tok-3", apiPath + "shop-1/sign_out tok-1"}));
}
