#include "support/StandInService.h"

#include <QFile>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

struct Fetched {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
};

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
        const Fetched found = Fetch(service->MediaUrl() + "shop-1/music/a%20b.mp3");
        QCOMPARE(found.status, 200);
        QCOMPARE(found.body, media);
        QCOMPARE(Fetch(service->MediaUrl() + "shop-1/music/other.mp3").status, 404);
    }

    void faultAppliesAsOftenAsAsked()
    {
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
        QNetworkReply* reply = manager.post(request, QByteArray("a\0b", 3));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->readAll(), QByteArray("{\"success\": true}"));
        delete reply;

        const auto requests = service->Requests();
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(requests[0].method, QByteArray("POST"));
        QCOMPARE(requests[0].target, QByteArray("/api/player/legacy/v1/shop-1/playlists/music/21/activate?x=1"));
        QCOMPARE(requests[0].Path(), QByteArray("/api/player/legacy/v1/shop-1/playlists/music/21/activate"));
        QCOMPARE(requests[0].Header("TOKEN"), QByteArray("tok-1"));
        QCOMPARE(requests[0].body, QByteArray("a\0b", 3));
        const QJsonObject state = service->State();
        QVERIFY(state["objects"]["shop-1"]["playlists"]["music"][0]["active"].toBool());
        service->ClearRequests();
        QCOMPARE(service->Requests().size(), size_t(0));
    }

private:
    const QByteArray media = QByteArray("ID3\0\1\2 fake media", 18);
    std::unique_ptr<StandInService> service;
    QTemporaryDir directory;
};

QTEST_GUILESS_MAIN(StandInServiceTest)
#include "StandInServiceTest.moc"
