/*
 * Shares web downloads of pictures by address. Fetch answers from the recent cache or adds the
 * waiter to the entry in downloads, and the first waiter starts the request. TakeArrived collects
 * the bytes as they come, and Finished caches them and tells the waiters one by one. A waiter's
 * callback may call Fetch or Withdraw again, so entries are looked up afresh and matched by their
 * reply pointer.
 */
#include "ui/ui_kit/PictureDownloads.h"

#include "core/utilities/ImageUtils.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>

#include <utility>

namespace UI {

PictureDownloads* PictureDownloads::Of(QQmlEngine* engine)
{
    // The one instance is a direct child of the engine, found by its type; the first call creates
    // it.
    auto* downloads = engine->findChild<PictureDownloads*>(QString(), Qt::FindDirectChildrenOnly);
    return downloads ? downloads : new PictureDownloads(engine);
}

// The limit is 4194304 bytes, as Finished gives the size of each picture as its cost.
PictureDownloads::PictureDownloads(QQmlEngine* engine)
    : QObject(engine), engine(engine), recent(4 * 1024 * 1024)
{
}

void PictureDownloads::Fetch(const QUrl& url, const QObject* waiter, Done done)
{
    if (const QByteArray* data = recent.object(url)) {
        done(*data, {});
        return;
    }
    Download& download = downloads[url];
    // A waiter that asks again for the same address replaces its earlier callback.
    download.waiting.insert(waiter, std::move(done));
    // A new entry has no reply yet; with one, the request is already under way.
    if (download.reply)
        return;
    QNetworkRequest get(url);
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    download.reply = engine->networkAccessManager()->get(get);
    QNetworkReply* reply = download.reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, url, reply] { TakeArrived(url, reply); });
    connect(reply, &QNetworkReply::finished, this, [this, url, reply] { Finished(url, reply); });
}

void PictureDownloads::TakeArrived(const QUrl& url, QNetworkReply* reply)
{
    const auto found = downloads.find(url);
    // Nothing to collect if all waiters withdrew, if a newer download took the address, or if this
    // one was given up already.
    if (found == downloads.end() || found->reply != reply || found->tooLarge)
        return;
    // Checked before reading, so data never grows above the limit: with a limit of 10 and 6 bytes
    // held, 4 more are taken and 5 more are not.
    if (found->data.size() + reply->bytesAvailable() <= Core::Utilities::ImageUtils::kLargestPictureBytes) {
        found->data += reply->readAll();
        return;
    }
    // Set before the abort, because Finished reads it to choose the error, and the entry may be
    // gone once the abort returns.
    found->tooLarge = true;
    found->data.clear();
    // The abort finishes the reply, and every waiter is told.
    if (!reply->isFinished())
        reply->abort();
}

void PictureDownloads::Withdraw(const QUrl& url, const QObject* waiter)
{
    const auto found = downloads.find(url);
    if (found == downloads.end())
        return;
    found->waiting.remove(waiter);
    if (!found->waiting.isEmpty())
        return;
    // Taken out first, as erase makes found invalid.
    QNetworkReply* reply = found->reply;
    downloads.erase(found);
    // A finished one is being handed out right now.
    if (reply->isFinished())
        return;
    // Without the connection the abort does not reach Finished, so the reply has to be deleted
    // here.
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

void PictureDownloads::Finished(const QUrl& url, QNetworkReply* reply)
{
    reply->deleteLater();
    QByteArray data;
    QString error;
    // Picks up the bytes still unread at the end; this may also push the download over the limit.
    TakeArrived(url, reply);
    const auto download = downloads.find(url);
    if (download == downloads.end() || download->reply != reply)
        return;
    // Before the reply's own error, since an aborted reply reports one too and would hide the real
    // reason.
    if (download->tooLarge) {
        error = QStringLiteral("Picture download above %1 bytes: %2")
                    .arg(Core::Utilities::ImageUtils::kLargestPictureBytes)
                    .arg(url.toString());
    } else if (reply->error() != QNetworkReply::NoError) {
        // Failures are not cached: a later Fetch asks the web again.
        error = reply->errorString();
    } else {
        data = std::exchange(download->data, {});
        // Cached before anyone is told, so a callback that fetches the address again can be
        // answered at once. QCache drops a picture whose size is above its whole limit.
        recent.insert(url, new QByteArray(data), data.size());
    }
    // Each in turn: what one waiter does when it is told may make others withdraw, or wait too,
    // or, once all withdrew, start a download of the address anew that is not this one's.
    for (;;) {
        const auto found = downloads.find(url);
        if (found == downloads.end() || found->reply != reply)
            return;
        if (found->waiting.isEmpty()) {
            downloads.erase(found);
            return;
        }
        const auto first = found->waiting.begin();
        // Copied and removed from the entry before the call, as the callback may change or erase
        // the entry; this also keeps a waiter from being told twice.
        const Done done = first.value();
        found->waiting.erase(first);
        done(data, error);
    }
}

} // namespace UI
