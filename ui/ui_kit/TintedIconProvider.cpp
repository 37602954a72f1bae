/*
 * Renders an SVG resource into an image and recolours its drawn pixels, at the size asked for or
 * the icon's own.
 */
#include "ui/ui_kit/TintedIconProvider.h"

#include <QColor>
#include <QPainter>
#include <QSvgRenderer>

namespace UI {

TintedIconProvider::TintedIconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage TintedIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const int slash = id.indexOf(QLatin1Char('/'));
    const QColor color(QLatin1Char('#') + id.left(slash));
    // The slash stays with the path: "ffffff/a.svg" gives "#ffffff" and ":/a.svg".
    QSvgRenderer icon(QLatin1Char(':') + id.mid(slash));
    const QSize imageSize = requestedSize.width() > 0 && requestedSize.height() > 0 ? requestedSize
                                                                                     : icon.defaultSize();
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.render(&painter);
    // SourceIn keeps the alpha already drawn and takes the colour from the fill, so edges stay
    // smooth.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    *size = image.size();
    return image;
}

} // namespace UI
