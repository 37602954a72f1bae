#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QSize>
#include <QUrl>

namespace UI {

class PictureDownloads;

// A picture with rounded corners, cropped to its item ("fillMode" Image.PreserveAspectCrop) or
// stretched over it (any other mode), as QML reads it from the type RoundedPicture
// ("roundedPicture" 1.0). Photos of a phone camera are decoded at the item's size in pixels, on a
// worker thread, and rounded there, so each item holds only the small picture it shows, and
// every Qt Quick renderer draws the corners (the software one draws no shader mask). Its source
// (file, qrc or http address) and status are read as Image's.
class RoundedPicture : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QUrl source READ Source WRITE SetSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ Radius WRITE SetRadius NOTIFY radiusChanged)
    Q_PROPERTY(int fillMode READ FillMode WRITE SetFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(Status status READ GetStatus NOTIFY statusChanged)

public:
    // The values of Image.Status.
    enum Status { Null, Ready, Loading, Error };
    Q_ENUM(Status)

    explicit RoundedPicture(QQuickItem* parent = nullptr);
    ~RoundedPicture() override;

    QUrl Source() const;
    void SetSource(const QUrl& source);
    qreal Radius() const;
    void SetRadius(qreal radius);
    int FillMode() const;
    void SetFillMode(int fillMode);
    Status GetStatus() const;

signals:
    void sourceChanged();
    void radiusChanged();
    void fillModeChanged();
    void statusChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    // What a picture is made for: the address, the size in pixels, the corners' radius in pixels
    // and the fill.
    struct Request {
        QUrl url;
        QSize pixels;
        qreal radius = 0;
        bool crop = true;
        bool operator==(const Request& other) const;
    };

    // Loads once the changes of this turn of the event loop are in.
    void ScheduleLoad();
    void Load();
    // Decodes the file at `path`, or the downloaded `data` when there is no path, on a worker.
    void Decode(const QString& path, QByteArray data);
    void Show(const QImage& picture, const QString& error);
    void Cancel();
    void SetStatus(Status status);

    QUrl source;
    qreal radius = 0;
    int fillMode;
    Status status = Null;

    // The request that runs or whose picture shows.
    Request request;
    QImage picture;
    // The picture changed since the scene graph last took it.
    bool pictureChanged = false;
    bool loadScheduled = false;
    // Where the picture downloads while it does.
    QPointer<PictureDownloads> downloads;
    // The decoding that runs; one that is no longer wanted runs to its end unheard.
    QObject* decoding = nullptr;
};

} // namespace UI
