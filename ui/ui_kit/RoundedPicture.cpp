/*
 * Loads a picture off the GUI thread and paints it as a texture whose corners are already rounded.
 * A change of source, radius, fill, size, window or pixel ratio goes to ScheduleLoad, which queues
 * one Load. Load compares the wanted Request with the last one, then hands a local or qrc file to
 * Decode, or has PictureDownloads fetch the bytes first. Decode runs RoundFrom on a worker, and
 * Show takes the result on the GUI thread. Cancel withdraws a download by request.url, so it must
 * run before request gets another address.
 */
#include "ui/ui_kit/RoundedPicture.h"

#include "core/utilities/ImageUtils.h"
#include "ui/ui_kit/PictureDownloads.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlInfo>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QtConcurrent>
#include <QtMath>

namespace UI {

namespace {

// Image.PreserveAspectCrop.
constexpr int kPreserveAspectCrop = 2;

struct Decoded {
    QImage picture;
    QString error;
};

// The picture of `reader`, turned upright as a phone's EXIF tag says, scaled to cover `pixels` (or
// stretched over them), cut to them and rounded with an antialiased edge.
Decoded Round(QImageReader& reader, const QUrl& url, const QSize& pixels, qreal radius, bool crop)
{
    const QImage image = Core::Utilities::ImageUtils::ReadUpright(
        reader, pixels, crop ? Qt::KeepAspectRatioByExpanding : Qt::IgnoreAspectRatio);
    if (image.isNull()) {
        if (Core::Utilities::ImageUtils::IsTooLarge(reader))
            return {{}, QStringLiteral("Picture too large to decode: %1: %2 x %3")
                            .arg(url.toString())
                            .arg(reader.size().width())
                            .arg(reader.size().height())};
        if (reader.error() == QImageReader::FileNotFoundError)
            return {{}, QStringLiteral("Cannot open: %1").arg(url.toString())};
        return {{}, QStringLiteral("Error decoding: %1: %2").arg(url.toString(), reader.errorString())};
    }
    const QSize scaled = image.size();

    QImage rounded(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without this the corners left unpainted would show
    // garbage.
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QBrush brush(image);
    // Centres the picture, so that a crop takes as much from both sides: 150 x 100 scaled for 100
    // x 100 pixels moves by (100 - 150) / 2 = -25.
    brush.setTransform(QTransform::fromTranslate((pixels.width() - scaled.width()) / 2,
                                                 (pixels.height() - scaled.height()) / 2));
    painter.setBrush(brush);
    painter.drawRoundedRect(QRectF(rounded.rect()), radius, radius);
    painter.end();
    return {rounded, {}};
}

// The picture of the file at `path`, or of the downloaded `data` when there is no path.
Decoded RoundFrom(const QString& path, QByteArray data, const QUrl& url, const QSize& pixels, qreal radius,
                  bool crop)
{
    if (!path.isEmpty()) {
        QImageReader reader(path);
        return Round(reader, url, pixels, radius, crop);
    }
    // The buffer reads straight from `data`, so both must outlive the reader; Round is done with
    // it before they go.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return Round(reader, url, pixels, radius, crop);
}

} // namespace

bool RoundedPicture::Request::operator==(const Request& other) const
{
    // qFuzzyCompare is relative and fails against zero, hence the 1 added to both radii.
    return url == other.url && pixels == other.pixels && qFuzzyCompare(radius + 1, other.radius + 1)
        && crop == other.crop;
}

RoundedPicture::RoundedPicture(QQuickItem* parent)
    : QQuickItem(parent), fillMode(kPreserveAspectCrop)
{
    // Without this flag the scene graph does not call updatePaintNode.
    setFlag(ItemHasContents);
}

RoundedPicture::~RoundedPicture()
{
    // The download's callback holds `this`, so it must be withdrawn before the item goes.
    Cancel();
}

QUrl RoundedPicture::Source() const
{
    return source;
}

void RoundedPicture::SetSource(const QUrl& newSource)
{
    if (newSource == source)
        return;
    source = newSource;
    // Another picture: the last one goes at once, as Image's does.
    Cancel();
    // Only after Cancel, which still needs the old address. The blank request also keeps Load from
    // taking the new source for one that already failed.
    request = {};
    picture = {};
    pictureChanged = true;
    update();
    SetStatus(source.isEmpty() ? Null : Loading);
    emit sourceChanged();
    ScheduleLoad();
}

qreal RoundedPicture::Radius() const
{
    return radius;
}

void RoundedPicture::SetRadius(qreal newRadius)
{
    if (qFuzzyCompare(newRadius + 1, radius + 1))
        return;
    radius = newRadius;
    emit radiusChanged();
    ScheduleLoad();
}

int RoundedPicture::FillMode() const
{
    return fillMode;
}

void RoundedPicture::SetFillMode(int newFillMode)
{
    if (newFillMode == fillMode)
        return;
    fillMode = newFillMode;
    emit fillModeChanged();
    ScheduleLoad();
}

RoundedPicture::Status RoundedPicture::GetStatus() const
{
    return status;
}

// Runs while the GUI thread is blocked, so it may read the members without a lock. A null picture
// always arrives with pictureChanged set, so its old node is deleted before null is returned.
QSGNode* RoundedPicture::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    if (pictureChanged) {
        // The node owns its texture, so this frees both.
        delete oldNode;
        oldNode = nullptr;
        pictureChanged = false;
    }
    if (picture.isNull())
        return nullptr;
    auto* node = static_cast<QSGImageNode*>(oldNode);
    if (!node) {
        node = window()->createImageNode();
        node->setTexture(window()->createTextureFromImage(picture));
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
    }
    // Set on each call: after a resize the old picture is stretched over the new size until the
    // next one is decoded.
    node->setRect(boundingRect());
    return node;
}

void RoundedPicture::geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChanged(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        ScheduleLoad();
}

void RoundedPicture::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        ScheduleLoad();
}

// Several property changes in one turn end in a single Load, which sees them all.
void RoundedPicture::ScheduleLoad()
{
    if (loadScheduled)
        return;
    loadScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so that a change made during Load queues another.
            loadScheduled = false;
            Load();
        },
        Qt::QueuedConnection);
}

void RoundedPicture::Load()
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
    Request wanted;
    QQmlContext* context = qmlContext(this);
    wanted.url = context ? context->resolvedUrl(source) : source;
    wanted.pixels = pixels;
    // At most half the shorter side, then in device pixels: radius 50 on a 40 x 20 item at ratio 2
    // gives 10 * 2 = 20.
    wanted.radius = qBound<qreal>(0, radius, qMin(width(), height()) / 2) * ratio;
    wanted.crop = fillMode == kPreserveAspectCrop;
    if (wanted == request)
        return;
    // The same picture at another size or corner: its download goes on for the new one, and a
    // picture that failed is neither fetched nor told of again.
    if (wanted.url == request.url && (status == Error || (downloads && !pixels.isEmpty()))) {
        // The callback of the running download calls Decode, which reads request only then and so
        // rounds for the new size.
        request = wanted;
        return;
    }
    Cancel();
    request = wanted;
    if (source.isEmpty())
        return;
    // Nothing to show at no size; a size later brings the picture.
    if (pixels.isEmpty()) {
        picture = {};
        pictureChanged = true;
        update();
        SetStatus(Null);
        return;
    }
    // A new size or corner keeps the picture shown until its successor is there.
    if (status != Ready)
        SetStatus(Loading);
    const QUrl& url = wanted.url;
    if (url.isLocalFile()) {
        Decode(url.toLocalFile(), {});
    } else if (url.scheme() == QLatin1String("qrc")) {
        // "qrc:/a/b.png" becomes ":/a/b.png", the form QImageReader opens.
        Decode(QLatin1Char(':') + url.path(), {});
    } else if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
        QQmlEngine* engine = qmlEngine(this);
        if (!engine) {
            Show({}, QStringLiteral("Cannot open: %1").arg(url.toString()));
            return;
        }
        // Set before Fetch, so that the callback finds it to clear whenever it runs.
        downloads = PictureDownloads::Of(engine);
        downloads->Fetch(url, this, [this](const QByteArray& data, const QString& error) {
            downloads = nullptr;
            if (error.isEmpty())
                Decode({}, data);
            else
                Show({}, error);
        });
    } else {
        Show({}, QStringLiteral("Cannot open: %1").arg(url.toString()));
    }
}

void RoundedPicture::Decode(const QString& path, QByteArray data)
{
    auto* watcher = new QFutureWatcher<Decoded>(this);
    // Connected before setFuture, so that the end of a quick decoding is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        decoding = nullptr;
        const Decoded decoded = watcher->result();
        Show(decoded.picture, decoded.error);
    });
    decoding = watcher;
    // The worker gets its own copies of the path, data and request and never touches the item,
    // which may change or go meanwhile.
    watcher->setFuture(QtConcurrent::run([path, data = std::move(data), wanted = request] {
        return RoundFrom(path, data, wanted.url, wanted.pixels, wanted.radius, wanted.crop);
    }));
}

// An empty `error` means success; a failure comes with a null picture, which clears the item.
void RoundedPicture::Show(const QImage& newPicture, const QString& error)
{
    picture = newPicture;
    pictureChanged = true;
    update();
    if (!error.isEmpty())
        qmlWarning(this) << error;
    SetStatus(error.isEmpty() ? Ready : Error);
}

void RoundedPicture::Cancel()
{
    if (downloads) {
        downloads->Withdraw(request.url, this);
        downloads = nullptr;
    }
    if (decoding) {
        // Cuts off the handler in Decode, and with it the handler's own deleteLater, so the
        // watcher is released here.
        disconnect(decoding, nullptr, this, nullptr);
        decoding->deleteLater();
        decoding = nullptr;
    }
}

void RoundedPicture::SetStatus(Status newStatus)
{
    if (newStatus == status)
        return;
    status = newStatus;
    emit statusChanged();
}

} // namespace UI
