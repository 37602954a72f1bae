#pragma once

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;
class QQmlEngine;

namespace UI {

// The pictures that the rounded pictures of one engine (one screen) fetch from the web, by
// address: the tiles of one address share one download, and the pictures downloaded last stay a
// while (a few megabytes, so that a grid of large photos keeps only some of them), so that a tile
// given a new size, or the details of a playlist, decode the same cover again without fetching
// it. A download above the largest picture read stops and fails. Gone with the engine.
class PictureDownloads : public QObject {
    Q_OBJECT

public:
    // The bytes of the picture, or what went wrong.
    using Done = std::function<void(const QByteArray& data, const QString& error)>;

    static PictureDownloads* Of(QQmlEngine* engine);

    // `done` runs once, on this thread, at once for a picture downloaded lately, unless `waiter`
    // withdraws first.
    void Fetch(const QUrl& url, const QObject* waiter, Done done);
    // A download that nobody waits for any more stops.
    void Withdraw(const QUrl& url, const QObject* waiter);

private:
    struct Download {
        QNetworkReply* reply = nullptr;
        QHash<const QObject*, Done> waiting;
        // What arrived so far.
        QByteArray data;
        // Above the largest picture read: aborted.
        bool tooLarge = false;
    };

    explicit PictureDownloads(QQmlEngine* engine);
    // Aborts a download once it is above the largest picture read.
    void TakeArrived(const QUrl& url, QNetworkReply* reply);
    void Finished(const QUrl& url, QNetworkReply* reply);

    QQmlEngine* engine;
    QHash<QUrl, Download> downloads;
    QCache<QUrl, QByteArray> recent;
};

} // namespace UI
