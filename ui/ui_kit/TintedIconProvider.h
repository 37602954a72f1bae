#pragma once

#include <QQuickImageProvider>

namespace UI {

// Our one-colour icons in the colour asked for, tinted as they are loaded: Qt Quick's software
// renderer draws no shader effects, so no colour overlay can do it there. The id is the colour's
// hex digits and the icon's resource path: "ffffff/ui_kit/icons/share_link.svg".
class TintedIconProvider : public QQuickImageProvider {
public:
    TintedIconProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace UI
