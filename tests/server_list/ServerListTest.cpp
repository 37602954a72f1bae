#include "core/user_environment/UserEnvironment.h"
#include "support/AppLog.h"
#include "support/LoopbackCertificate.h"
#include "support/PlayReports.h"
#include "support/SelfProbe.h"
#include "support/StandInService.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

#include <memory>
#include <optional>
#include <vector>

using Core::UserEnvironment;
using Core::DataTypes::Auth::Server;
using namespace TestSupport;

namespace {

const QString kNoConnection = QString::fromUtf8("Отсутствует связь с сервером");

using ServerList = UserEnvironment::ServerList;

// What one call answered, in the order it happened.
struct Answers {
    // One entry per callback call, so comparing with a one-element list also proves that nothing
    // was called twice or in addition.
    QStringList events;
    ServerList servers;
    std::shared_ptr<Core::DataTypes::Error> error;

    // The callback keeps a pointer to this object, so an Answers must neither move nor go out of
    // scope while a call may still answer.
    std::function<void(ServerList)> OnSuccess()
    {
        return [this](ServerList received) {
            servers = received;
            events << "success";
        };
    }
    UserEnvironment::ErrorCallback OnError()
    {
        return [this](std::shared_ptr<Core::DataTypes::Error> received) {
            error = received;
            events << "error";
        };
    }
    // The name is captured by value because the QString made from a literal at the call is gone
    // before a later callback runs.
    std::function<void()> Event(const QString& name)
    {
        return [this, name] { events << name; };
    }
};

// The second entry leaves out the phone, the e-mail and the other extra fields, so the list must
// load without them.
QJsonArray ServiceServers()
{
    return {
        QJsonObject{{"id", 4}, {"name", "Регион"}, {"url", "https://127.0.0.1/api/player/legacy/v1/"},
                    {"email", "help@example.com"}, {"phone", "+7 000 000 00 00"}, {"is_primary", true},
                    {"phone_country_code", "+7"}, {"phone_symbol_len", 10}},
        QJsonObject{{"id", 5}, {"name", "Другой"}, {"url", "https://127.0.0.1/api/legacy/"}},
    };
}

void PointServerListAt(quint16 port)
{
    qputenv("PLAYER_SERVER_LIST_HOST", "127.0.0.1:" + QByteArray::number(port));
}

Server ServerAt(const QString& url)
{
    Server server;
    server.url = url.toStdString();
    return server;
}

} // namespace

class ServerListTest : public QObject {
    Q_OBJECT

private slots:
    // The certificate has to be ready before its files go to StartTls. If a check here fails,
    // QTest runs none of the test functions.
    void initTestCase()
    {
        QVERIFY(certificate.IsReady());
        // Holds for this process alone; probeTimesOut runs in a child and has to do the same
        // there.
        certificate.TrustInThisProcess();
        service = std::make_unique<StandInService>();
        QVERIFY(service->IsRunning());
        QVERIFY(service->StartTls(certificate.CertificateFile(), certificate.KeyFile()));
    }

    // QTest calls this before each data row too. emptyListFromTheService replaces the list, and
    // the checks on request counts and log entries need both to start from nothing.
    void init()
    {
        service->SetState({{"servers", ServiceServers()}});
        service->ClearRequests();
        ClearLog();
    }

    void serversFromTheService_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("plainHttp");
        QTest::newRow("https, in English") << true << false;
        QTest::newRow("https") << false << false;
        QTest::newRow("http") << false << true;
        QTest::newRow("http, in English") << true << true;
    }

    // The TLS port of the stand-in speaks nothing but https, its other port nothing but http.
    void serversFromTheService()
    {
        QFETCH(bool, english);
        QFETCH(bool, plainHttp);
        PointServerListAt(plainHttp ? service->Port() : service->TlsPort());
        Answers answers;
        UserEnvironment::ServersFromApi(answers.OnSuccess(), answers.OnError(), english, plainHttp);
        // The answer arrives through the event loop, which QTRY_VERIFY keeps running until an
        // event is noted or its time is up.
        QTRY_VERIFY(!answers.events.isEmpty());
        QCOMPARE(answers.events, QStringList{"success"});

        QCOMPARE(int(answers.servers.size()), 2);
        const Server& first = *answers.servers[0];
        QCOMPARE(first.id, 4);
        QCOMPARE(first.name, std::string("Регион"));
        QCOMPARE(first.url, std::string("https://127.0.0.1/api/player/legacy/v1/"));
        QCOMPARE(first.is_primary, true);
        QCOMPARE(first.phone_country_code, std::string("+7"));
        QCOMPARE(first.phone_symbol_len, 10);
        QCOMPARE(answers.servers[1]->id, 5);

        const auto requests = service->Requests();
        QCOMPARE(int(requests.size()), 1);
        QCOMPARE(requests[0].method, QByteArray("GET"));
        // Without English the query is left out altogether, not sent as an empty lang.
        QCOMPARE(requests[0].target,
                 QByteArray("/api/player/legacy/v1/auth/servers") + (english ? "?lang=en" : ""));
        QCOMPARE(requests[0].Header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QVERIFY(!requests[0].HasHeader("token"));
        QCOMPARE(LogEntries(), QStringList());
    }

    // Whatever goes wrong, the sign-in screen falls back to the built-in list.
    void serverListFailures_data()
    {
        // An empty fault object means that no service answers at all: serverListFailures then aims
        // at a refusing port.
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("message"); // "" for the text of Qt, "json" for a reading error
        QTest::newRow("refused") << QJsonObject() << kNoConnection;
        QTest::newRow("HTTP 500") << QJsonObject{{"status", 500}} << "";
        QTest::newRow("HTTP 404 with a list") << QJsonObject{{"status", 404}} << "";
        QTest::newRow("page of a captive portal")
            << QJsonObject{{"body", "<html><body>Войдите в сеть</body></html>"}} << "json";
        QTest::newRow("empty body") << QJsonObject{{"body", ""}} << "json";
        QTest::newRow("object without servers") << QJsonObject{{"json", QJsonObject{{"success", true}}}} << "json";
        QTest::newRow("servers not an array")
            << QJsonObject{{"json", QJsonObject{{"servers", QJsonObject{{"id", 1}}}}}} << "json";
        QTest::newRow("array, not an object") << QJsonObject{{"body", "[{\"servers\": []}]"}} << "json";
        // A reply that breaks off counts as a lost connection, not as unreadable JSON.
        QTest::newRow("body cut off") << QJsonObject{{"drop_after", 12}} << kNoConnection;
    }

    void serverListFailures()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, message);
        if (fault.isEmpty())
            PointServerListAt(RefusingPort());
        else
            PointServerListAt(service->Port());
        service->SetFaults({{"servers", fault}});

        Answers answers;
        UserEnvironment::ServersFromApi(answers.OnSuccess(), answers.OnError(), false, true);
        QTRY_VERIFY(!answers.events.isEmpty());
        QCOMPARE(answers.events, QStringList{"error"});
        const QString text = QString::fromStdString(answers.error->message);
        // The wording of a reading error is left open; it just may not be empty or pass for a lost
        // connection. For an HTTP status the text comes from Qt, known by its "server replied".
        if (message == "json")
            QVERIFY2(text != kNoConnection && !text.isEmpty(), qPrintable(text));
        else if (message.isEmpty())
            QVERIFY2(text != kNoConnection && text.contains("server replied"), qPrintable(text));
        else
            QCOMPARE(text, message);

        // Servers has to call back before it returns, so the size is checked without waiting; a
        // callback still outstanding would show as 0 instead of 3.
        Answers builtIn;
        UserEnvironment::Servers(builtIn.OnSuccess(), builtIn.OnError());
        QCOMPARE(int(builtIn.servers.size()), 3);
        QCOMPARE(LogEntries(), QStringList());
    }

    // An empty array is a valid answer, while a missing or mistyped "servers" is an error in
    // serverListFailures.
    void emptyListFromTheService()
    {
        PointServerListAt(service->Port());
        service->SetState({{"servers", QJsonArray()}});
        Answers answers;
        UserEnvironment::ServersFromApi(answers.OnSuccess(), answers.OnError(), false, true);
        QTRY_COMPARE(answers.events, QStringList{"success"});
        QVERIFY(answers.servers.empty());
    }

    void builtInList()
    {
        Answers answers;
        UserEnvironment::Servers(answers.OnSuccess(), answers.OnError());
        QCOMPARE(answers.events, QStringList{"success"});
        QCOMPARE(int(answers.servers.size()), 3);
        const QStringList names{QString::fromUtf8("Россия"), QString::fromUtf8("Казахстан"),
                                QString::fromUtf8("Армения")};
        for (int i = 0; i < 3; ++i) {
            const Server& server = *answers.servers[size_t(i)];
            QCOMPARE(server.id, i + 1);
            QCOMPARE(QString::fromStdString(server.name), names[i]);
            // The host may be anything, but the scheme, the path and the closing slash are fixed,
            // and the first server has a shorter path than the other two.
            const QRegularExpression url(i == 0 ? "^https://[^/]+/api/legacy/$" : "^https://[^/]+/api/player/legacy/v1/$");
            QVERIFY2(url.match(QString::fromStdString(server.url)).hasMatch(), server.url.c_str());
            QVERIFY2(QRegularExpression("^https://[^/]+$").match(QString::fromStdString(server.landing_url)).hasMatch(),
                     server.landing_url.c_str());
            QVERIFY(QString::fromStdString(server.privacy_policy_url).startsWith("https://"));
            QVERIFY(!server.email.empty());
            QVERIFY(!server.phone.empty());
            // The built-in file has no keys for these three, as the key list below shows, so they
            // keep their empty values.
            QCOMPARE(server.is_primary, false);
            QCOMPARE(server.phone_country_code, std::string());
            QCOMPARE(server.phone_symbol_len, 0);
        }

        QFile file(":/jsons/servers.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList keys;
        // Key names are picked from the raw text, because a parsed QJsonObject would lose their
        // order and any repeats. A quoted word counts when a colon follows it, so string values
        // are passed over.
        auto found = QRegularExpression("\"(\\w+)\"\\s*:").globalMatch(QString::fromUtf8(file.readAll()));
        while (found.hasNext())
            keys << found.next().captured(1);
        QStringList expected{"servers"};
        // Makes 1 + 3 * 7 = 22 names; an added, missing or reordered key in the file fails the
        // comparison.
        for (int i = 0; i < 3; ++i)
            expected << QStringList{"id", "name", "url", "landing_url", "email", "privacy_policy_url", "phone"};
        QCOMPARE(keys, expected);
    }

    // A server that answers over TLS is there, whatever it thinks of a HEAD request.
    void probeAnswers_data()
    {
        QTest::addColumn<int>("status");
        // probeAnswers expects a single request for 301 and 302 too, so a redirect is an answer in
        // itself and is not followed.
        for (int status : {200, 204, 301, 302, 400, 404, 405, 500, 503})
            QTest::newRow(qPrintable(QString::number(status))) << status;
    }

    void probeAnswers()
    {
        QFETCH(int, status);
        service->SetFaults({{"", QJsonObject{{"status", status}}}});
        Answers answers;
        Probe(ServerAt(service->TlsBaseUrl()), answers);
        QTRY_VERIFY(!answers.events.isEmpty());
        // Leaves time for a second callback, which would show up as an extra event.
        QTest::qWait(200);
        QCOMPARE(answers.events, QStringList{"available"});
        const auto requests = service->Requests();
        QCOMPARE(int(requests.size()), 1);
        QCOMPARE(requests[0].method, QByteArray("HEAD"));
        QCOMPARE(requests[0].target, QByteArray("/api/player/legacy/v1/"));
    }

    void probeOfAnAddressThatDoesNotAnswer_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("refused") << QString("https://127.0.0.1:%1/api/").arg(RefusingPort());
        // The plain http port is addressed as https, so the connection opens but the TLS handshake
        // cannot succeed.
        QTest::newRow("no TLS on the port") << service->BaseUrl().replace("http:", "https:");
    }

    void probeOfAnAddressThatDoesNotAnswer()
    {
        QFETCH(QString, url);
        Answers answers;
        Probe(ServerAt(url), answers);
        QTRY_VERIFY(!answers.events.isEmpty());
        QTest::qWait(200);
        QCOMPARE(answers.events, QStringList{"unavailable"});
    }

    // The scheme is compared as written: capitals and a leading blank both count as not https,
    // though a service listens there.
    void notAnHttpsAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("http") << service->BaseUrl();
        QTest::newRow("capitals") << service->TlsBaseUrl().replace("https:", "HTTPS:");
        QTest::newRow("empty") << "";
        QTest::newRow("blank first") << " " + service->TlsBaseUrl();
    }

    void notAnHttpsAddress()
    {
        QFETCH(QString, url);
        Answers answers;
        Probe(ServerAt(url), answers);
        // No waiting here: the verdict has to be in before the call returns. The later checks
        // prove that no probe was started behind it.
        QCOMPARE(answers.events, QStringList{"notHttps"});
        QTest::qWait(200);
        QCOMPARE(answers.events, QStringList{"notHttps"});
        QVERIFY(service->Requests().empty());
    }

    // The user picks another server before the first answer.
    void overlappingProbes()
    {
        // The delay applies once, so the first request waits 400 ms and the second is answered
        // straight away.
        service->SetFaults({{"", QJsonObject{{"status", 500}, {"delay_ms", 400}, {"times", 1}}}});
        Answers first;
        Answers second;
        Probe(ServerAt(service->TlsBaseUrl()), first);
        // Without this wait the second probe's request could arrive first and use up the one
        // delay.
        QTRY_COMPARE(int(service->Requests().size()), 1);
        Probe(ServerAt(service->TlsBaseUrl()), second);
        QTRY_COMPARE(second.events, QStringList{"available"});
        QVERIFY(first.events.isEmpty());
        // The first probe keeps its own callbacks, and its status 500 still means available.
        QTRY_COMPARE(first.events, QStringList{"available"});
        QTest::qWait(200);
        QCOMPARE(first.events, QStringList{"available"});
        QCOMPARE(second.events, QStringList{"available"});
        QCOMPARE(LogEntries(), QStringList());
    }

    // Under a clock a hundred times as fast, against an address that never answers.
    void timeOuts_data()
    {
        // Holds the name of a TimeOutProbes slot for the child run; a renamed slot has to be
        // renamed here as well.
        QTest::addColumn<QString>("probe");
        QTest::newRow("server list") << "serverListTimesOut";
        QTest::newRow("probe") << "probeTimesOut";
    }

    void timeOuts()
    {
        QFETCH(QString, probe);
        const ProbeRun run = RunSpedUpProbe(probe, 100);
        QVERIFY2(run.exitCode == 0, run.output + run.errors);
    }

private:
    static quint16 RefusingPort()
    {
        return static_cast<quint16>(QUrl(QString::fromStdString(RefusingServer().url)).port());
    }

    static void Probe(const Server& server, Answers& answers)
    {
        UserEnvironment::CheckServerIsHttpsAndAvailable(server, answers.Event("notHttps"), answers.Event("available"),
                                                        answers.Event("unavailable"));
    }

    LoopbackCertificate certificate;
    std::unique_ptr<StandInService> service;
};

// Each runs under the sped-up clock; the stand-in keeps real time and never answers.
class TimeOutProbes : public QObject {
    Q_OBJECT

private slots:
    void serverListTimesOut()
    {
        StandInService service;
        QVERIFY(service.IsRunning());
        service.SetFaults({{"", QJsonObject{{"stall", true}}}});
        PointServerListAt(service.Port());
        Answers answers;
        QElapsedTimer clock;
        clock.start();
        UserEnvironment::ServersFromApi(answers.OnSuccess(), answers.OnError(), false, true);
        // The limit counts in fast time: QTRY's usual 5 s would run out long before the request
        // gives up, while 120 s pass in about 1.2 s.
        QTRY_VERIFY_WITH_TIMEOUT(!answers.events.isEmpty(), 120000);
        QCOMPARE(answers.events, QStringList{"error"});
        QCOMPARE(QString::fromStdString(answers.error->message), kNoConnection);
        // Allows 29 to 45 s on the fast clock, which is 0.29 to 0.45 s in real time at a factor of
        // 100.
        QVERIFY2(clock.elapsed() >= 29000 && clock.elapsed() < 45000, qPrintable(QString::number(clock.elapsed())));
    }

    void probeTimesOut()
    {
        LoopbackCertificate certificate;
        QVERIFY(certificate.IsReady());
        certificate.TrustInThisProcess();
        StandInService service;
        QVERIFY(service.IsRunning());
        QVERIFY(service.StartTls(certificate.CertificateFile(), certificate.KeyFile()));
        service.SetFaults({{"", QJsonObject{{"stall", true}}}});
        Answers answers;
        QElapsedTimer clock;
        clock.start();
        UserEnvironment::CheckServerIsHttpsAndAvailable(ServerAt(service.TlsBaseUrl()), answers.Event("notHttps"),
                                                        answers.Event("available"), answers.Event("unavailable"));
        QTRY_VERIFY_WITH_TIMEOUT(!answers.events.isEmpty(), 120000);
        QCOMPARE(answers.events, QStringList{"unavailable"});
        // Between 9.5 and 20 s by the fast clock, so the probe gives up well before the list
        // request does.
        QVERIFY2(clock.elapsed() >= 9500 && clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A child run must stop here: the full test would reach timeOuts and start children of its
    // own.
    if (!ProbeName().isEmpty()) {
        TimeOutProbes probes;
        return ExecProbeTest(&probes);
    }
    ServerListTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ServerListTest.moc"
