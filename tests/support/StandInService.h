#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

// Runs stand_in_service.py, a stand-in of the music service, as a process of its own on
// 127.0.0.1 and talks to its control endpoints. The control calls block on a socket of their
// own without running the event loop, so no reply of the code under test is delivered inside
// them. The stand-in keeps real time even when the test runs under faketime.
//
// The state (SetState) is one JSON object; every key is optional:
//   "accounts":          [{"login", "password", "blocked": bool, "objects": [object codes]}]
//   "objects":           {code: {"record": playback-object JSON as the service sends it,
//                                "token": the object's token,
//                                "configuration": the configuration object (with "version");
//                                                 absent: a valid one with no days and no tracks,
//                                "playlists": {"stock_music"|"music"|"video"|"photo": [playlists]},
//                                "playlist_tracks": {"<section>/<playlist id>" or, for every
//                                                    section, "<playlist id>": [tracks]},
//                                "playlists_settings": {"music"|"video"|"photo": settings},
//                                "recommended": [playlists],
//                                "certificate": "url" (absent: API error 403008)}}
//   "business_types", "music_styles": the lists of registration
//   "servers":           the regional servers that the server-list endpoint lists
//   "confirmation_code": text; "sign_up_object": the code of the object registration returns
//   "media":             {"<path below /media/>": "<local file served for it>"}; files are
//                        sent straight from the disk (sendfile), so large ones go out fast
//   "faults":            {"<path suffix>": fault}, see SetFaults
// The settings of a kind take the simple form {"advanced": false, "playlist_id", "playlist_name"}
// or the form per part of the day {"advanced": true, "night"|"morning"|"day"|"evening":
// {"playlist_id", "playlist_name"}} (the parts begin at 0, 6, 12 and 18 o'clock). Activating or
// deactivating a playlist changes them as the service does (see change_playlist), sets the
// "active" flags of the kind's catalogue playlists (stock and own music are one kind), and gives
// the configuration a new version whose periods play what the settings give for the part of the
// day they start in; the configuration's "playlists" and "content" stay as the test set them.
// Authorized requests are checked against the object's token (none: 401001, another: 403010);
// an unknown object code gives 404001, an unknown path HTTP 404 with 404000. Requests that only
// report something answer {"success": true}; the log shows what they sent. A statistics request
// that holds a report whose "type" is not "clip", "music", "video" or "photo" is refused as
// malformed (400000), as a whole.
class StandInService {
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query as sent
        QList<QPair<QByteArray, QByteArray>> headers; // in the order sent
        QByteArray body;
        // When it arrived, on the monotonic clock that QElapsedTimer reads (msecsSinceReference).
        qint64 receivedMs = 0;
        bool tls = false; // came to the TLS port

        QByteArray Path() const;
        bool HasHeader(const QByteArray& name) const; // names compare case-insensitively
        QByteArray Header(const QByteArray& name) const;
    };

    StandInService();
    // Runs `script`, a program beside stand_in_service.py that serves the same way and prints
    // "PORT <n>" or "PORT <n> TLS <m>" (its TLS port) as its first line, with `arguments`.
    StandInService(const QString& script, const QStringList& arguments);
    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    bool IsRunning() const;
    quint16 Port() const;
    // A server record with this url talks to the stand-in; it ends with "/".
    QString BaseUrl() const;
    // A download domain whose files come from the state's "media".
    QString MediaUrl() const;

    // Serves the same service over TLS as well, on a port of its own, with a certificate and
    // key from PEM files (see LoopbackCertificate); true once the port is known. A script that
    // printed its TLS port serves over TLS from the start.
    bool StartTls(const QString& certificateFile, const QString& keyFile);
    quint16 TlsPort() const;
    // BaseUrl() of the TLS port, an "https:" address.
    QString TlsBaseUrl() const;

    void SetState(const QJsonObject& state);
    QJsonObject State() const;

    // Replaces the faults. A fault applies to every request whose path (without query) ends
    // with its key (the longest key wins; "" matches everything). Its members, all optional:
    //   "status": HTTP status; "body": raw body text (may hold "\u0000", may be "");
    //   "json": JSON object sent as the body; "api_error": code, sends {"success":false,"error":code};
    //   "delay_ms": wait before answering; "stall": true, never answer;
    //   "close": true, close the connection without an answer (Qt sends the request again,
    //   three times, before it reports the failure);
    //   "drop_after": bytes of the body sent before the connection is closed;
    //   "stall_after": bytes of the body sent before it stops sending, keeping the connection;
    //   "bytes_per_second": the body goes out no faster, in pieces twenty times a second;
    //   "skip": lets that many requests through untouched first;
    //   "times": applies to that many requests only (counted after the skipped ones).
    // Without a body member the request gets its normal body with the fault's status.
    void SetFaults(const QJsonObject& faults);

    // Every request but the control ones, oldest first.
    std::vector<Request> Requests() const;
    // Those whose path (without query) ends with `pathSuffix`.
    std::vector<Request> RequestsTo(const QByteArray& pathSuffix) const;
    void ClearRequests();

private:
    QByteArray Control(const QByteArray& method, const QByteArray& name,
                       const QByteArray& body = QByteArray()) const;

    QProcess process;
    quint16 port = 0;
    quint16 tlsPort = 0;
};
