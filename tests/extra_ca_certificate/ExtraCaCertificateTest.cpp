#include "support/LoopbackCertificate.h"
#include "support/PlayerProgram.h"
#include "support/StandInService.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QtTest>

using namespace TestSupport;

// The test build's start-up trusts the CA certificate that PLAYER_EXTRA_CA_CERTIFICATE names, so
// that the program of its own fetches the server list from a stand-in with a loopback certificate.
class ExtraCaCertificateTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(service.IsRunning());
        QVERIFY(certificate.IsReady());
        QVERIFY(otherCertificate.IsReady());
        QVERIFY(service.StartTls(certificate.CertificateFile(), certificate.KeyFile()));
        service.SetState({{"servers", QJsonArray{QJsonObject{{"id", 1}, {"name", "stand-in"},
                                                              {"url", service.BaseUrl()}}}}});
    }

    void serverList_data()
    {
        QTest::addColumn<QVariant>("caFile");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("the stand-in's certificate") << QVariant(certificate.CertificateFile()) << true;
        QTest::newRow("not set") << QVariant() << false;
        QTest::newRow("another certificate") << QVariant(otherCertificate.CertificateFile()) << false;
        QTest::newRow("no such file") << QVariant(QDir::current().filePath("missing.pem")) << false;
    }

    // The request for the server list reaches the stand-in only over a trusted connection; an
    // untrusted one ends in the handshake, and the program goes on without the list.
    void serverList()
    {
        QFETCH(QVariant, caFile);
        QFETCH(bool, trusted);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PLAYER_SERVER_LIST_HOST", QStringLiteral("127.0.0.1:%1").arg(service.TlsPort()));
        environment.remove("PLAYER_EXTRA_CA_CERTIFICATE");
        if (caFile.isValid())
            environment.insert("PLAYER_EXTRA_CA_CERTIFICATE", caFile.toString());
        service.ClearRequests();
        PlayerProgram program(QDir::current().filePath(QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "-")));
        QVERIFY(program.IsReady());
        program.Start(environment);
        // Start-up takes a second or two; a trusted request has always arrived well within this.
        const bool requested = QTest::qWaitFor([this] { return !service.RequestsTo("/auth/servers").empty(); }, 8000);
        QVERIFY2(program.IsRunning(), qPrintable(program.Output()));
        QCOMPARE(requested, trusted);
        if (trusted) {
            const auto requests = service.RequestsTo("/auth/servers");
            QCOMPARE(int(requests.size()), 1);
            QVERIFY(requests[0].tls);
            QCOMPARE(requests[0].method, QByteArray("GET"));
        }
        QCOMPARE(program.Messages(), QStringList());
    }

private:
    StandInService service;
    LoopbackCertificate certificate;
    LoopbackCertificate otherCertificate;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ExtraCaCertificateTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ExtraCaCertificateTest.moc"
