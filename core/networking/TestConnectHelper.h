#pragma once

#include <QNetworkAccessManager>
#include <QObject>

#include <functional>
#include <string>

namespace Core::Networking {

// Tells whether an address answers a HEAD request: any HTTP status counts, redirects are not
// followed. Probes may overlap; each answers once, for its own reply.
class TestConnectHelper : public QObject {
    Q_OBJECT
public:
    void LookUp(std::string url, std::function<void()> onSuccess, std::function<void()> onFailure);

private:
    QNetworkAccessManager networkAccessManager;
};

} // namespace Core::Networking
