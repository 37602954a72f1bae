#include "core/content_playing/Player.h"
#include "core/database/DbManager.h"
#include "core/user_environment/UserEnvironment.h"
#include "core/utilities/LocalTimeHelper.h"
#include "support/Accounts.h"
#include "support/AccountsFixture.h"
#include "support/AppLog.h"
#include "support/ConfigurationParts.h"
#include "support/Outcome.h"
#include "support/PlayReports.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QUrlQuery>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using Core::LikeAction;
using Core::UserEnvironment;
using Core::DataBase::DbManager;
using namespace Core::DataTypes::Playback;
namespace Catalogue = Core::DataTypes::Playlists;
using namespace TestSupport;

using Operation = std::function<void(UserEnvironment&, Outcome&)>;
// QFETCH hands values over through QVariant, so each type used as a table column has to be
// declared as a metatype.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(LikeAction)
Q_DECLARE_METATYPE(LikeStatus)

namespace {

// The id is what ends up in the request paths: 5 gives "playlists/music/5".
Catalogue::Playlist CataloguePlaylist(int id)
{
    Catalogue::Playlist playlist;
    playlist.id = id;
    playlist.name = "Джаз";
    return playlist;
}

// The body is form data, which has the same syntax as a URL query. Full decoding undoes the
// percent escapes so that values compare as plain text.
QString FormValue(const StandInService::Request& request, const QString& key)
{
    return QUrlQuery(QString::fromUtf8(request.body)).queryItemValue(key, QUrl::FullyDecoded);
}

// The path follows from the id, so 42 gives "42.mp3" in whichever list the track stands.
Track MakeTrack(int id, ContentType kind, LikeStatus liked)
{
    Track track;
    track.id = id;
    track.content_type = kind;
    track.path = std::to_string(id) + ".mp3";
    track.liked = liked;
    return track;
}

// Track 42 is in the music and in the video list; 43 is in the music list.
PlaybackConfiguration StoredConfiguration()
{
    PlaybackConfiguration configuration;
    configuration.version = 5;
    configuration.content[Ads] = {};
    configuration.content[Music] = {MakeTrack(43, Music, Disliked), MakeTrack(42, Music, Neutral)};
    configuration.content[Video] = {MakeTrack(42, Video, Neutral)};
    configuration.content[Photo] = {};
    return configuration;
}

// Reads the configuration back from the database, so that the comparisons show what was really
// saved and not what the environment holds in memory.
PlaybackConfiguration Stored()
{
    PlaybackConfiguration configuration;
    DbManager::GetInstance()->SavedPlaybackConfiguration(configuration);
    return configuration;
}

} // namespace

class CatalogueTest : public AccountsFixture {
    Q_OBJECT

protected:
    QJsonObject ServiceState() const override
    {
        QJsonObject state = AccountsState();
        // toObject() returns a copy. The changed object therefore has to be put back into
        // "objects", and that into the state, or the additions would be lost.
        QJsonObject objects = state["objects"].toObject();
        QJsonObject object = objects[QString::fromStdString(kStandInObjectCode)].toObject();
        object["playlists"] = QJsonObject{{"music", QJsonArray{QJsonObject{{"id", 5}, {"name", "Джаз"}}}},
                                          {"stock_music", QJsonArray{QJsonObject{{"id", 6}, {"name", "Сток"}}}}};
        object["playlist_tracks"] = QJsonObject{{"5", QJsonArray{QJsonObject{{"id", 1}, {"name", "Трек"}}}}};
        // The signature holds an escaped plus sign. The caller must get "%2B" unchanged, as
        // decoding it on the way would alter the address.
        object["certificate"] = "https://127.0.0.1/certificates/shop-1.pdf?sign=a%2Bb";
        objects[QString::fromStdString(kStandInObjectCode)] = object;
        state["objects"] = objects;
        return state;
    }

private slots:
    // Each hands the caller what the service answered and changes nothing here.
    void forwarders_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("request");
        // The operations run later, in forwarders(), when this function has returned. The lambdas
        // therefore capture the playlist by value.
        const auto playlist = CataloguePlaylist(5);
        QTest::newRow("playlists") << Operation([](UserEnvironment& e, Outcome& o) {
            e.Playlists(Catalogue::StockMusic, o.OnSuccess(), o.OnError());
        }) << "GET shop-1/playlists/stock_music";
        QTest::newRow("tracks of a playlist") << Operation([playlist](UserEnvironment& e, Outcome& o) {
            e.TracksOfPlaylist(Catalogue::Music, playlist, o.OnSuccess(), o.OnError());
        }) << "GET shop-1/playlists/music/5";
        QTest::newRow("playlist settings") << Operation([](UserEnvironment& e, Outcome& o) {
            e.LoadPlaylistsSettings(o.OnSuccess(), o.OnError());
        }) << "GET shop-1/playlists/settings";
        QTest::newRow("activate") << Operation([playlist](UserEnvironment& e, Outcome& o) {
            e.SetPlaylistAsActive(Catalogue::Music, playlist, o.OnSuccess(), o.OnError());
        }) << "POST shop-1/playlists/music/5/activate";
        QTest::newRow("deactivate") << Operation([playlist](UserEnvironment& e, Outcome& o) {
            e.DeactivatePlaylist(Catalogue::Music, playlist, o.OnSuccess(), o.OnError());
        }) << "POST shop-1/playlists/music/5/deactivate";
        QTest::newRow("recommended playlists") << Operation([](UserEnvironment& e, Outcome& o) {
            e.RecommendedPlaylists({}, {}, o.OnSuccess(), o.OnError());
        }) << "GET shop-1/playlists/recommended";
        QTest::newRow("business type") << Operation([](UserEnvironment& e, Outcome& o) {
            e.SetBusinessType({}, o.OnSuccess(), o.OnError());
        }) << "POST shop-1/set_business_type";
        QTest::newRow("music styles") << Operation([](UserEnvironment& e, Outcome& o) {
            e.SetMusicStyles({}, o.OnSuccess(), o.OnError());
        }) << "POST shop-1/set_music_styles";
    }

    void forwarders()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, request);
        const auto environment = SignInFromSavedData();
        // Something has to be stored first, or the comparison at the end could not show that a
        // call left it alone.
        QVERIFY(DbManager::GetInstance()->SavePlaybackConfiguration(StoredConfiguration()));
        Outcome outcome;
        operation(*environment, outcome);
        QTRY_VERIFY(outcome.Finished());
        // Gives a second callback or a further request time to arrive. The lists compared next
        // must hold exactly one entry each.
        QTest::qWait(100);
        QCOMPARE(outcome.events, QStringList{"success"});
        QCOMPARE(RequestLog(*service), QStringList{request});
        QCOMPARE(service->Requests()[0].Header("token"), QByteArray::fromStdString(kStandInToken));
        QVERIFY(Stored() == StoredConfiguration());
        QCOMPARE(LogEntries(), QStringList());
    }

    void resultsAsTheServiceSentThem()
    {
        const auto environment = SignInFromSavedData();
        std::string certificate;
        std::shared_ptr<std::vector<Catalogue::Track>> tracks;
        // The callbacks write into local variables, so the wait below has to see both answers
        // before the test goes on. No error callback is given: a refusal would leave a variable
        // empty, and the wait would run out and fail the test.
        environment->LoadCertifcate([&](std::string url) { certificate = url; }, {});
        environment->TracksOfPlaylist(Catalogue::Music, CataloguePlaylist(5),
                                      [&](std::shared_ptr<std::vector<Catalogue::Track>> received) { tracks = received; },
                                      {});
        QTRY_VERIFY(!certificate.empty() && tracks);
        QCOMPARE(certificate, std::string("https://127.0.0.1/certificates/shop-1.pdf?sign=a%2Bb"));
        QCOMPARE(int(tracks->size()), 1);
        QCOMPARE(tracks->at(0).name, std::string("Трек"));

        // The four flags stand for morning, day, evening and night in that order, and must arrive
        // as the words "true" and "false". The success callback captures nothing, because the test
        // waits only for the request and the answer may come after it has returned.
        environment->SetPlaylistAsActiveForPeriods(Catalogue::Music, CataloguePlaylist(5), true, false, false, true,
                                                   [] {}, {});
        QTRY_COMPARE(int(service->RequestsTo("/activate").size()), 1);
        const auto activation = service->RequestsTo("/activate")[0];
        QCOMPARE(FormValue(activation, "morning"), QString("true"));
        QCOMPARE(FormValue(activation, "day"), QString("false"));
        QCOMPARE(FormValue(activation, "evening"), QString("false"));
        QCOMPARE(FormValue(activation, "night"), QString("true"));
    }

    // The screens tell the refusals apart by the predicates.
    void refusals_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("predicate");
        QTest::newRow("no certificate") << 403008 << "noCertificate";
        QTest::newRow("control from the player disabled") << 403001 << "controlDisabled";
        QTest::newRow("no current interval") << 404007 << "noInterval";
    }

    void refusals()
    {
        QFETCH(int, code);
        QFETCH(QString, predicate);
        // The same fault answers both calls below, so a code has to be recognised whichever
        // operation it refuses.
        service->SetFaults({{"", QJsonObject{{"api_error", code}}}});
        const auto environment = SignInFromSavedData();
        Outcome certificate;
        Outcome activation;
        environment->LoadCertifcate(certificate.OnSuccess(), certificate.OnError());
        environment->SetPlaylistAsActive(Catalogue::Music, CataloguePlaylist(5), activation.OnSuccess(),
                                         activation.OnError());
        QTRY_VERIFY(certificate.Finished() && activation.Finished());
        for (const Outcome* outcome : {&certificate, &activation}) {
            QCOMPARE(outcome->events, QStringList{"error"});
            // All three predicates are checked for each code, so that exactly one may hold: 403008
            // is a missing certificate and neither of the other two.
            QCOMPARE(outcome->error->IsNoCertificateError(), predicate == "noCertificate");
            QCOMPARE(outcome->error->IsPlayerControlDisabledError(), predicate == "controlDisabled");
            QCOMPARE(outcome->error->IsCurrentIntervalNotFoundError(), predicate == "noInterval");
        }
    }

    // The service's answer, not the action asked for, goes into every matching track.
    void likeRoundTrip_data()
    {
        QTest::addColumn<LikeAction>("action");
        QTest::addColumn<QJsonObject>("answer"); // empty: as the stand-in answers
        QTest::addColumn<int>("trackId");
        QTest::addColumn<LikeStatus>("status");
        // Track 42 is stored as Neutral, so both Liked and Disliked are real changes for it.
        QTest::newRow("like") << LikeAction::Like << QJsonObject() << 42 << Liked;
        QTest::newRow("dislike") << LikeAction::Dislike << QJsonObject() << 42 << Disliked;
        // Track 43 is stored as Disliked. Taking the dislike back to Neutral therefore shows in
        // the database, which it would not for track 42.
        QTest::newRow("withdrawn: null") << LikeAction::Neutral << QJsonObject() << 43 << Neutral;
        // A like is asked for, but the answer's "like_status" is false, so both the caller and the
        // stored tracks must get Disliked.
        QTest::newRow("the service answers otherwise")
            << LikeAction::Like << QJsonObject{{"success", true}, {"like_status", false}} << 42 << Disliked;
        // No stored track has the id 77. The caller still hears Liked, and the stored
        // configuration must stay as it was.
        QTest::newRow("a track in no list") << LikeAction::Like << QJsonObject() << 77 << Liked;
    }

    void likeRoundTrip()
    {
        QFETCH(LikeAction, action);
        QFETCH(QJsonObject, answer);
        QFETCH(int, trackId);
        QFETCH(LikeStatus, status);
        if (!answer.isEmpty())
            service->SetFaults({{"likes_dislikes", QJsonObject{{"json", answer}}}});
        const auto environment = SignInFromSavedData();
        QVERIFY(DbManager::GetInstance()->SavePlaybackConfiguration(StoredConfiguration()));

        QList<LikeStatus> answers;
        // QFAIL returns only from the lambda. It still marks the test as failed, and the wait
        // below then ends without an answer.
        environment->SendLikeAction(action, trackId, [&](LikeStatus received) { answers << received; },
                                    [](std::shared_ptr<Core::DataTypes::Error>) { QFAIL("error"); });
        QTRY_COMPARE(answers, QList<LikeStatus>{status});
        const auto request = service->RequestsTo("/likes_dislikes").at(0);
        // The action travels as the number of its enum value.
        QCOMPARE(FormValue(request, "value"), QString::number(static_cast<int>(action)));
        QCOMPARE(FormValue(request, "track_id"), QString::number(trackId));

        PlaybackConfiguration expected = StoredConfiguration();
        // The expected result is built from the original by changing the matching tracks alone.
        // For 42 that is one track in the music and one in the video list, and comparing whole
        // configurations also catches a change to any other track.
        for (auto& [kind, tracks] : expected.content) {
            for (Track& track : tracks) {
                if (track.id == trackId)
                    track.liked = status;
            }
        }
        QVERIFY(Stored() == expected);
    }

    // The playing player takes the status for its music track; the video track of the same id
    // keeps its own, as the player is told for music only.
    void likeReachesThePlayingPlayer()
    {
        const auto environment = SignInFromSavedData();
        PlaybackConfiguration configuration = StoredConfiguration();
        // Track 42 is put into both a music and a video playlist, so that one like could reach two
        // playing tracks.
        configuration.playlists = {MakePlaylist(1, Music, {42, 43}), MakePlaylist(2, Video, {42})};
        // The schedule is for today, with one period from 00:00 to 00:00 that names playlists 1
        // and 2. Both must be playing whatever the time of day at which the test runs.
        configuration.schedule = {MakeDay(Core::Utilities::LocalTimeHelper::CurrentDateToString(),
                                          {MakePeriod("day", "00:00", "00:00", 1, 2)})};
        QVERIFY(DbManager::GetInstance()->SavePlaybackConfiguration(configuration));
        const auto player = environment->GetContentPlayer();
        player->Start();
        // The tracks need not be there as soon as Start() returns, so they are waited for. A like
        // sent before that would find no playing track to change.
        QTRY_COMPARE(int(player->GetCurrentTracks(Music).size()), 2);
        QCOMPARE(int(player->GetCurrentTracks(Video).size()), 1);

        QList<LikeStatus> answers;
        environment->SendLikeAction(LikeAction::Like, 42, [&](LikeStatus received) { answers << received; },
                                    [](std::shared_ptr<Core::DataTypes::Error>) { QFAIL("error"); });
        QTRY_COMPARE(answers, QList<LikeStatus>{Liked});
        // The lists are fetched again after the answer, as the one compared earlier was taken
        // before the like. The track is looked up by its id, so the order of playing does not
        // matter.
        const auto music = player->GetCurrentTracks(Music);
        const auto liked = std::find_if(music.begin(), music.end(), [](const Track& track) { return track.id == 42; });
        QVERIFY(liked != music.end());
        QCOMPARE(liked->liked, Liked);
        QCOMPARE(player->GetCurrentTracks(Video).at(0).liked, Neutral);
        player->Stop(true);
    }

    void likeRefused()
    {
        // The service refuses with status 500. The caller must get one error, and the stored
        // tracks must keep their status, so nothing may be written ahead of the answer.
        service->SetFaults({{"likes_dislikes", QJsonObject{{"status", 500}}}});
        const auto environment = SignInFromSavedData();
        QVERIFY(DbManager::GetInstance()->SavePlaybackConfiguration(StoredConfiguration()));
        Outcome outcome;
        environment->SendLikeAction(LikeAction::Like, 42, outcome.OnSuccess(), outcome.OnError());
        QTRY_VERIFY(outcome.Finished());
        QCOMPARE(outcome.events, QStringList{"error"});
        QVERIFY(Stored() == StoredConfiguration());
    }

    // Here the service accepts the like but there is no stored configuration to put it into. The
    // caller gets the database error in place of a success, although the request did go out, as
    // the count of 1 at the end shows.
    void likeWithNothingStored()
    {
        const auto environment = SignInFromSavedData();
        Outcome outcome;
        environment->SendLikeAction(LikeAction::Like, 42, outcome.OnSuccess(), outcome.OnError());
        QTRY_VERIFY(outcome.Finished());
        QCOMPARE(outcome.events, QStringList{"error"});
        QCOMPARE(outcome.ErrorMessage(), QString::fromUtf8("Ошибка чтения/записи базы данных"));
        QCOMPARE(int(service->RequestsTo("/likes_dislikes").size()), 1);
    }
};

// The tests need an event loop for their requests and waits but no window, so a QCoreApplication
// is enough. It has to exist before the test object runs.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationVersion("3.13");
    CatalogueTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CatalogueTest.moc"
