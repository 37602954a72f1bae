#include "core/data_types/Server.h"
#include "core/networking/ServerConnection.h"
#include "support/RequestOutcome.h"
#include "support/SpedUpClock.h"
#include "support/StandInService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QtTest>

#include <memory>

using Core::Networking::ServerConnection;

namespace {

// The whole executable runs under faketime at this speed, so that the 30 s transfer time-out
// passes in 0.3 s of wall time; the stand-in keeps real time.
const int speedUp = 100;

const QString noConnection = QString::fromUtf8("Отсутствует связь с сервером");

} // namespace

// A server that accepts the connection and never answers ends every request after 30 s
// without data, before sign-in as well as after.
class RequestTimeOutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        service = std::make_unique<StandInService>();
        QVERIFY(service->IsRunning());
        // The code and token match the object and token that the stalled test gives its
        // connection.
        service->SetState({{"objects", QJsonObject{{"shop-1", QJsonObject{{"token", "tok-1"}}}}}});
    }

    void stalledRequestEndsAfterTheTimeOut_data()
    {
        QTest::addColumn<bool>("authorized");
        QTest::newRow("signed-in object") << true;
        QTest::newRow("sign-in") << false;
    }

    void stalledRequestEndsAfterTheTimeOut()
    {
        QFETCH(bool, authorized);
        service->SetFaults({{"", QJsonObject{{"stall", true}}}});
        Core::DataTypes::Auth::Server server;
        server.url = service->BaseUrl().toStdString();
        Core::DataTypes::Auth::PlaybackObject object;
        object.code = "shop-1";
        ServerConnection connection(server, object, "tok-1");
        RequestOutcome outcome;
        QElapsedTimer clock;
        clock.start();
        if (authorized)
            connection.GetPlaybackConfiguration(outcome.OnSuccess(), outcome.OnError());
        else
            connection.SignIn("login", "password", object, outcome.OnSuccess(), outcome.OnError());
        // The limit counts on the sped-up clock: 120000 ms pass in 1.2 s of wall time.
        QTRY_VERIFY_WITH_TIMEOUT(outcome.Finished(), 120000);
        QCOMPARE(outcome.events, QStringList{"error"});
        QCOMPARE(QString::fromStdString(outcome.error->message), noConnection);
        // The lower bound catches a request that fails early for another reason; the upper one
        // leaves 15 s of sped-up slack, 0.15 s of wall time.
        QVERIFY2(clock.elapsed() >= 29000 && clock.elapsed() < 45000,
                 qPrintable(QString::number(clock.elapsed())));
    }

    void slowAnswerWithinTheTimeOutArrives()
    {
        // The 150 ms are real, so the client sees 15 s pass, half of its time-out.
        service->SetFaults({{"", QJsonObject{{"delay_ms", 150}}}});
        Core::DataTypes::Auth::Server server;
        server.url = service->BaseUrl().toStdString();
        ServerConnection connection(server);
        RequestOutcome outcome;
        connection.BusinessTypes(outcome.OnSuccess(), outcome.OnError());
        QTRY_VERIFY_WITH_TIMEOUT(outcome.Finished(), 120000);
        QCOMPARE(outcome.events, QStringList{"success"});
    }

private:
    std::unique_ptr<StandInService> service;
};

int main(int argc, char** argv)
{
    TestSupport::RunUnderSpedUpClock(argv, speedUp);
    QCoreApplication app(argc, argv);
    RequestTimeOutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RequestTimeOutTest.moc"
