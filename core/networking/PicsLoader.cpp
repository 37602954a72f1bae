#include "core/networking/PicsLoader.h"

#include "core/utilities/ImageUtils.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPixmap>
#include <QUrl>

#include <algorithm>

namespace Core::Networking {

namespace {

// A request that never answers must not hold up the pictures queued after it.
const int transferTimeOutMs = 30000;

} // namespace

std::vector<PicsLoader::Task> PicsLoader::sTasks;
bool PicsLoader::sDownloadingNow = false;
QPointer<QNetworkAccessManager> PicsLoader::sNetworkAccessManager;

void PicsLoader::DisplayPic(std::string url, QPointer<QLabel> label, int radius)
{
    sTasks.push_back({std::move(url), std::move(label), radius});
    if (!sDownloadingNow)
        StartNewTask();
}

void PicsLoader::StartNewTask()
{
    while (!sTasks.empty()) {
        const Task task = sTasks.front();
        sTasks.erase(sTasks.begin());
        if (!task.label)
            continue;
        sDownloadingNow = true;
        QNetworkRequest request{QUrl(QString::fromUtf8(task.url.c_str()))};
        request.setTransferTimeout(transferTimeOutMs);
        QNetworkReply* reply = NetworkAccessManager()->get(request);
        // The reply holds what arrived until it is decoded: a download above the largest picture
        // read stops, and its label stays as it was.
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] {
            if (reply->bytesAvailable() > Utilities::ImageUtils::kLargestPictureBytes)
                reply->abort();
        });
        QObject::connect(
            reply, &QNetworkReply::finished, reply,
            [reply, label = task.label, radius = task.radius] {
                reply->deleteLater();
                ShowPicture(reply, label, radius);
                StartNewTask();
            },
            Qt::DirectConnection);
        return;
    }
    sDownloadingNow = false;
}

void PicsLoader::RemoveTask(std::string url)
{
    sTasks.erase(std::remove_if(sTasks.begin(), sTasks.end(), [&url](const Task& task) { return task.url == url; }),
                 sTasks.end());
}

void PicsLoader::ShowPicture(QNetworkReply* reply, const QPointer<QLabel>& label, int radius)
{
    if (!label || reply->error() != QNetworkReply::NoError)
        return;
    QImageReader reader(reply);
    QPixmap scaled = QPixmap::fromImage(Utilities::ImageUtils::ReadUpright(reader, label->size(), Qt::KeepAspectRatio));
    if (scaled.isNull())
        return;

    // The rectangle has the label's size, not the picture's: a picture of another shape keeps
    // its rounding only at the corners that lie within it.
    QBitmap mask(scaled.size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setBrush(QBrush(Qt::color1, Qt::SolidPattern));
    const int xRadius = radius != 0 ? radius : label->width() / 2;
    const int yRadius = radius != 0 ? radius : label->height() / 2;
    painter.drawRoundedRect(0, 0, label->width(), label->height(), xRadius, yRadius);
    painter.end();
    scaled.setMask(mask);
    label->setPixmap(scaled);
}

QNetworkAccessManager* PicsLoader::NetworkAccessManager()
{
    if (!sNetworkAccessManager)
        sNetworkAccessManager = new QNetworkAccessManager(QCoreApplication::instance());
    return sNetworkAccessManager;
}

} // namespace Core::Networking
