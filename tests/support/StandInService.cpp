/*
 * Starts a Python service as a child process, learns its ports from the first line it prints, and
 * steers it over plain HTTP on the loopback address. Setting state or faults and reading the
 * request log all go through Control, which opens a new connection for each call and ends the test
 * program when a call fails. The service holds the state and the log; this object keeps just the
 * process and the two ports, where 0 means that no port is known.
 */
#include "support/StandInService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QTcpSocket>

#include <algorithm>

namespace {

// Ten seconds of wall time, also when the test runs under faketime with a speed-up ("+0 x100"),
// where the waits of this process pass that much faster.
int WaitMs()
{
    const QString fakeTime = qEnvironmentVariable("FAKETIME");
    // "+0 x100" gives 100 and so a wait of 1,000,000 ms; text that is no number reads as 0, which
    // max() lifts to 1.
    const int speedUp = fakeTime.contains('x') ? fakeTime.mid(fakeTime.indexOf('x') + 1).toInt() : 1;
    return 10000 * std::max(speedUp, 1);
}

QJsonObject ObjectFromJson(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

QByteArray StandInService::Request::Path() const
{
    // "/media/a.mp3?x=1" gives "/media/a.mp3"; a target without a query is returned whole.
    return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
}

bool StandInService::Request::HasHeader(const QByteArray& name) const
{
    for (const auto& header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray StandInService::Request::Header(const QByteArray& name) const
{
    // The first match wins when a header was sent twice. A missing header and an empty one both
    // give an empty value, so HasHeader is needed to tell them apart.
    for (const auto& header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    return QByteArray();
}

StandInService::StandInService() : StandInService(QStringLiteral("stand_in_service.py"), {})
{
}

StandInService::StandInService(const QString& script, const QStringList& arguments)
{
    // Python's sleeps fail under the fake clock library; the service learns of the test's clock
    // from TEST_CLOCK_OFFSET.
    auto environment = QProcessEnvironment::systemEnvironment();
    // The child would otherwise inherit the preloaded library from this process.
    environment.remove("LD_PRELOAD");
    environment.remove("FAKETIME");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start("python3", QStringList{QStringLiteral(TESTS_SOURCE_DIR "/support/") + script} + arguments);
    // Leaves port at 0, which IsRunning reports as false; the constructor has no other way to tell
    // of a failed start.
    if (!process.waitForStarted(WaitMs()))
        return;
    // A script that makes media first takes longer than the wait for a line.
    while (!process.canReadLine() && process.waitForReadyRead(6 * WaitMs())) {
    }
    // "PORT 8000 TLS 8001" splits into four words and sets both ports, "PORT 8000" only the first.
    // Any other line, or none, leaves them at 0.
    const QList<QByteArray> words = process.readLine().simplified().split(' ');
    if (words.size() >= 2 && words[0] == "PORT")
        port = static_cast<quint16>(words[1].toUInt());
    if (words.size() >= 4 && words[2] == "TLS")
        tlsPort = static_cast<quint16>(words[3].toUInt());
}

StandInService::~StandInService()
{
    // Asks the script to end first and kills it only when it does not. The last wait collects the
    // killed process before the QProcess member is destroyed, and returns at once when it has
    // already ended.
    process.terminate();
    if (!process.waitForFinished(WaitMs()))
        process.kill();
    process.waitForFinished(WaitMs());
}

bool StandInService::IsRunning() const
{
    return port != 0 && process.state() == QProcess::Running;
}

quint16 StandInService::Port() const
{
    return port;
}

QString StandInService::BaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/api/player/legacy/v1/").arg(port);
}

QString StandInService::MediaUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/media/").arg(port);
}

bool StandInService::StartTls(const QString& certificateFile, const QString& keyFile)
{
    const QJsonObject files{{"certificate", certificateFile}, {"key", keyFile}};
    // A reply without a "port" reads as 0 and so makes the result false; a refused call does not
    // get this far, since Control aborts.
    tlsPort = static_cast<quint16>(
        ObjectFromJson(Control("POST", "tls", QJsonDocument(files).toJson(QJsonDocument::Compact)))["port"].toInt());
    return tlsPort != 0;
}

quint16 StandInService::TlsPort() const
{
    return tlsPort;
}

QString StandInService::TlsBaseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1/api/player/legacy/v1/").arg(tlsPort);
}

void StandInService::SetState(const QJsonObject& state)
{
    Control("POST", "state", QJsonDocument(state).toJson(QJsonDocument::Compact));
}

QJsonObject StandInService::State() const
{
    return ObjectFromJson(Control("GET", "state"));
}

void StandInService::SetFaults(const QJsonObject& faults)
{
    Control("POST", "faults", QJsonDocument(faults).toJson(QJsonDocument::Compact));
}

std::vector<StandInService::Request> StandInService::Requests() const
{
    // Fetches the whole log at each call and copies it, so a result does not grow with later
    // requests; a test that waits for a request has to ask again.
    std::vector<Request> requests;
    for (const auto& value : ObjectFromJson(Control("GET", "log"))["requests"].toArray()) {
        const QJsonObject entry = value.toObject();
        Request request;
        request.method = entry["method"].toString().toUtf8();
        request.target = entry["target"].toString().toUtf8();
        for (const auto& header : entry["headers"].toArray())
            request.headers.append({header.toArray()[0].toString().toUtf8(),
                                    header.toArray()[1].toString().toUtf8()});
        // The log carries bodies as base64 because JSON strings cannot hold arbitrary bytes.
        request.body = QByteArray::fromBase64(entry["body"].toString().toLatin1());
        // JSON numbers are read as double, which holds whole milliseconds exactly up to 2^53.
        request.receivedMs = qint64(entry["received_ms"].toDouble());
        request.tls = entry["tls"].toBool();
        requests.push_back(request);
    }
    return requests;
}

std::vector<StandInService::Request> StandInService::RequestsTo(const QByteArray& pathSuffix) const
{
    // Filters a fresh copy of the log and keeps its order.
    std::vector<Request> found;
    for (const Request& request : Requests()) {
        if (request.Path().endsWith(pathSuffix))
            found.push_back(request);
    }
    return found;
}

void StandInService::ClearRequests()
{
    Control("DELETE", "log");
}

QByteArray StandInService::Control(const QByteArray& method, const QByteArray& name,
                                   const QByteArray& body) const
{
    // Uses the blocking calls of a local socket, which need no event loop.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(WaitMs()))
        qFatal("stand-in service: cannot connect to port %u", port);
    socket.write(method + " /_control/" + name + " HTTP/1.0\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket.waitForBytesWritten(WaitMs());
    QByteArray reply;
    // HTTP/1.0 without keep-alive ends the reply by closing the connection, so reading goes on
    // until the socket is no longer connected or a wait fails.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(WaitMs()))
        reply += socket.readAll();
    // Takes what arrived together with the close, after which the loop no longer runs.
    reply += socket.readAll();
    if (!reply.startsWith("HTTP/1.0 200"))
        qFatal("stand-in service: control call %s %s failed", method.constData(), name.constData());
    // The body starts after the blank line; 4 is the length of "\r\n\r\n".
    return reply.mid(reply.indexOf("\r\n\r\n") + 4);
}
