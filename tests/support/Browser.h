#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

namespace TestSupport {

// Stands in for the system's browser while it lives: the addresses of `scheme` that the
// program opens come here instead.
class Browser : public QObject {
    Q_OBJECT

public:
    explicit Browser(const QString& scheme);
    ~Browser() override;

    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url);

private:
    const QString scheme;
};

} // namespace TestSupport
