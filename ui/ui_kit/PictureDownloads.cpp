#include "ui/ui_kit/PictureDownloads.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>

namespace UI {

PictureDownloads* PictureDownloads::Of(QQmlEngine* engine)
{
    auto* downloads = engine->findChild<PictureDownloads*>(QString(), Qt::FindDirectChildrenOnly);
    return downloads ? downloads : new PictureDownloads(engine);
}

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
    download.waiting.insert(waiter, std::move(done));
    if (download.reply)
        return;
    QNetworkRequest get(url);
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    download.reply = engine->networkAccessManager()->get(get);
    QNetworkReply* reply = download.reply;
    connect(reply, &QNetworkReply::finished, this, [this, url, reply] { Finished(url, reply); });
}

void PictureDownloads::Withdraw(const QUrl& url, const QObject* waiter)
{
    const auto found = downloads.find(url);
    if (found == downloads.end())
        return;
    found->waiting.remove(waiter);
    if (!found->waiting.isEmpty())
        return;
    QNetworkReply* reply = found->reply;
    downloads.erase(found);
    // A finished one is being handed out right now.
    if (reply->isFinished())
        return;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

void PictureDownloads::Finished(const QUrl& url, QNetworkReply* reply)
{
    reply->deleteLater();
    QByteArray data;
    QString error;
    if (reply->error() == QNetworkReply::NoError) {
        data = reply->readAll();
        recent.insert(url, new QByteArray(data), data.size());
    } else {
        error = reply->errorString();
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
        const Done done = first.value();
        found->waiting.erase(first);
        done(data, error);
    }
}

} // namespace UI
