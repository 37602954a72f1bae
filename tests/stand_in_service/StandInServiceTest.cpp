#include "support/StandInService.h"

#include <QFile>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// What is left of a download once its reply has been deleted. A status of 0 means that no HTTP
// status arrived, for example when the connection failed first.
struct Fetched {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
};

// Downloads the address and blocks for up to five seconds while the event loop runs. The result of
// the wait is not passed on: after a time-out without an answer the status is 0, so a caller
// comparing it with 200 or 404 fails there.
Fetched Fetch(const QString& url)
{
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(url)));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    finished.wait(5000);
    Fetched fetched;
    fetched.error = reply->error();
    fetched.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    fetched.body = reply->readAll();
    delete reply;
    return fetched;
}

} // namespace

// The parts of the stand-in that the REST client tests do not reach: media files, faults that
// apply a limited number of times, and the state as requests have changed it.
class StandInServiceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        service = std::make_unique<StandInService>();
        QVERIFY(service->IsRunning());
        QVERIFY(directory.isValid());
        QFile file(directory.filePath("tone.mp3"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(media);
    }

    void init()
    {
        service->SetState({{"media", QJsonObject{{"shop-1/music/a b.mp3", directory.filePath("tone.mp3")}}}});
        service->ClearRequests();
    }

    void servesMediaFiles()
    {
        // The space travels as %20 and has to match the plain space in the state's key.
        const Fetched found = Fetch(service->MediaUrl() + "shop-1/music/a%20b.mp3");
        QCOMPARE(found.status, 200);
        QCOMPARE(found.body, media);
        QCOMPARE(Fetch(service->MediaUrl() + "shop-1/music/other.mp3").status, 404);
    }

    void faultAppliesAsOftenAsAsked()
    {
        // The key is a piece of the address, not the whole of it. With times at 2 the fault
        // answers the first two downloads, and the third gets the file.
        service->SetFaults({{"b.mp3", QJsonObject{{"status", 503}, {"times", 2}}}});
        const QString url = service->MediaUrl() + "shop-1/music/a%20b.mp3";
        QCOMPARE(Fetch(url).status, 503);
        QCOMPARE(Fetch(url).status, 503);
        QCOMPARE(Fetch(url).status, 200);
    }

    void dropsTheConnectionMidBody()
    {
        service->SetFaults({{"b.mp3", QJsonObject{{"drop_after", 4}}}});
        const Fetched dropped = Fetch(service->MediaUrl() + "shop-1/music/a%20b.mp3");
        QCOMPARE(dropped.error, QNetworkReply::RemoteHostClosedError);
        // Whatever came through of the 18 bytes must be the start of the file. An empty body
        // passes too, so it is the error that proves the break.
        QVERIFY(media.startsWith(dropped.body));
    }

    void logsRequestsAndKeepsStateChanges()
    {
        service->SetState({{"objects", QJsonObject{{"shop-1", QJsonObject{
            {"token", "tok-1"},
            {"playlists", QJsonObject{{"music", QJsonArray{QJsonObject{{"id", 21}, {"active", false}}}}}},
        }}}}});
        QNetworkAccessManager manager;
        QNetworkRequest request{QUrl(service->BaseUrl() + "shop-1/playlists/music/21/activate?x=1")};
        request.setRawHeader("token", "tok-1");
        // The length is passed because the body holds a zero byte, at which a plain C string would
        // end, leaving just "a".
        QNetworkReply* reply = manager.post(request, QByteArray("a\0b", 3));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->readAll(), QByteArray("{\"success\": true}"));
        delete reply;

        const auto requests = service->Requests();
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(requests[0].method, QByteArray("POST"));
        // The target keeps the query as it was sent, Path() ends before the question mark, and
        // Header() finds the header whatever the case of its name.
        QCOMPARE(requests[0].target, QByteArray("/api/player/legacy/v1/shop-1/playlists/music/21/activate?x=1"));
        QCOMPARE(requests[0].Path(), QByteArray("/api/player/legacy/v1/shop-1/playlists/music/21/activate"));
        QCOMPARE(requests[0].Header("TOKEN"), QByteArray("tok-1"));
        QCOMPARE(requests[0].body, QByteArray("a\0b", 3));
        const QJsonObject state = service->State();
        QVERIFY(state["objects"]["shop-1"]["playlists"]["music"][0]["active"].toBool());
        service->ClearRequests();
        QCOMPARE(service->Requests().size(), size_t(0));
    }

    // Setting a playlist on the object or taking it off changes the object's playlist settings
    // (simple, or per part of the day), the flags of the catalogue and the configuration served:
    // a new version whose periods play what the settings give for the part they start in.
    void playlistChangesReachTheConfiguration_data()
    {
        // The request is the end of the address after "shop-1/playlists/". The kind names the
        // settings object and, with "_playlist_id" added, the field of each period that is read
        // back.
        QTest::addColumn<QString>("request");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QJsonObject>("settings");
        QTest::addColumn<QJsonObject>("changed");
        QTest::addColumn<QList<int>>("periods"); // the periods starting at 03:00, 09:00, 15:00, 21:00
        QTest::addColumn<QList<int>>("active");
        const auto simple = [](int id) { return QJsonObject{{"advanced", false}, {"playlist_id", id}, {"playlist_name", Name(id)}}; };
        // The arguments follow the order of the periods: night belongs to the period at 03:00,
        // morning to 09:00, day to 15:00 and evening to 21:00.
        const auto parts = [](int night, int morning, int day, int evening) {
            QJsonObject settings{{"advanced", true}};
            const QList<std::pair<QString, int>> ids = {{"night", night}, {"morning", morning}, {"day", day}, {"evening", evening}};
            for (const auto& [part, id] : ids)
                settings[part] = QJsonObject{{"playlist_id", id}, {"playlist_name", Name(id)}};
            return settings;
        };
        // A stock playlist is set through its own section but replaces the music: 21 takes the
        // place of 11 in the settings, and 11 loses its flag.
        QTest::newRow("simple, set") << "stock_music/21/activate" << QByteArray() << "music" << simple(11) << simple(21)
                                     << QList<int>{21, 21, 21, 21} << QList<int>{21};
        QTest::newRow("simple, removed") << "music/11/deactivate" << QByteArray() << "music" << simple(11) << simple(0)
                                         << QList<int>{0, 0, 0, 0} << QList<int>{};
        // Playlist 12 is not the one set, so settings and flags stay, yet the version is expected
        // to reach 2 here as well.
        QTest::newRow("simple, another removed") << "music/12/deactivate" << QByteArray() << "music" << simple(11)
                                                 << simple(11) << QList<int>{11, 11, 11, 11} << QList<int>{11};
        // Without a body the playlist goes to all four parts, replacing both 11 and 21.
        QTest::newRow("per part, set for the day") << "music/12/activate" << QByteArray() << "music" << parts(11, 11, 21, 11)
                                                   << parts(12, 12, 12, 12) << QList<int>{12, 12, 12, 12} << QList<int>{12};
        // Parts named false keep what they had, so 11 stays in the day and the evening and both
        // playlists end up flagged.
        QTest::newRow("per part, set for two parts")
            << "music/12/activate" << QByteArray("morning=true&day=false&evening=false&night=true") << "music"
            << parts(11, 11, 11, 11) << parts(12, 12, 11, 11) << QList<int>{12, 12, 11, 11} << QList<int>{11, 12};
        // Taking 11 off clears night and day. The flags follow the settings that remain: 12 starts
        // unflagged in the catalogue and ends flagged.
        QTest::newRow("per part, removed") << "music/11/deactivate" << QByteArray() << "music" << parts(11, 12, 11, 12)
                                           << parts(0, 12, 0, 12) << QList<int>{0, 12, 0, 12} << QList<int>{12};
        // Video has settings of its own, so the music playlist 11 keeps its flag.
        QTest::newRow("video") << "video/31/activate" << QByteArray() << "video" << simple(0) << simple(31)
                               << QList<int>{31, 31, 31, 31} << QList<int>{11, 31};
    }

    void playlistChangesReachTheConfiguration()
    {
        QFETCH(QString, request);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(QJsonObject, settings);
        QFETCH(QJsonObject, changed);
        QFETCH(QList<int>, periods);
        QFETCH(QList<int>, active);
        QJsonArray served;
        for (const QString& start : {"03:00", "09:00", "15:00", "21:00"})
            served.append(QJsonObject{{"start_time_str", start}, {"music_playlist_id", 11}, {"video_playlist_id", 0}});
        const auto entry = [](int id, bool set) { return QJsonObject{{"id", id}, {"name", Name(id)}, {"active", set}}; };
        service->SetState({{"objects", QJsonObject{{"shop-1", QJsonObject{
            {"token", "tok-1"},
            {"playlists", QJsonObject{{"music", QJsonArray{entry(11, true), entry(12, false)}},
                                      {"stock_music", QJsonArray{entry(21, false)}},
                                      {"video", QJsonArray{entry(31, false)}}}},
            {"playlists_settings", QJsonObject{{kind, settings}}},
            {"configuration", QJsonObject{{"version", 1}, {"schedule", QJsonArray{QJsonObject{{"periods", served}}}}}},
        }}}}});
        QNetworkAccessManager manager;
        QNetworkRequest post{QUrl(service->BaseUrl() + "shop-1/playlists/" + request)};
        post.setRawHeader("token", "tok-1");
        post.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply* reply = manager.post(post, body);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->readAll(), QByteArray("{\"success\": true}"));
        delete reply;

        const QJsonObject state = service->State();
        const QJsonObject object = state["objects"]["shop-1"].toObject();
        QCOMPARE(object["playlists_settings"][kind].toObject(), changed);
        const QJsonObject configuration = object["configuration"].toObject();
        QCOMPARE(configuration["version"].toInt(), 2);
        QList<int> playing;
        for (const QJsonValue period : configuration["schedule"][0]["periods"].toArray())
            playing << period[kind + "_playlist_id"].toInt();
        QCOMPARE(playing, periods);
        // Ids are gathered in the order of the sections, then of the playlists in them, which is
        // the order the expected lists use: 11 before 31.
        QList<int> flagged;
        for (const QString& section : {"music", "stock_music", "video"}) {
            for (const QJsonValue playlist : object["playlists"][section].toArray()) {
                if (playlist["active"].toBool())
                    flagged << playlist["id"].toInt();
            }
        }
        QCOMPARE(flagged, active);
    }

private:
    static QString Name(int id)
    {
        return id ? QStringLiteral("playlist %1").arg(id) : QString();
    }

    const QByteArray media = QByteArray("ID3\0\1\2 fake media", 18);
    std::unique_ptr<StandInService> service;
    QTemporaryDir directory;
};

QTEST_GUILESS_MAIN(StandInServiceTest)
#include "StandInServiceTest.moc"
