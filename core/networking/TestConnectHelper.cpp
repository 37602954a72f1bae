#include "core/networking/TestConnectHelper.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

namespace Core::Networking {

namespace {

// An address that accepts the connection and never answers counts as unavailable after this.
const int probeTimeOutMs = 10000;

} // namespace

void TestConnectHelper::LookUp(std::string url, std::function<void()> onSuccess, std::function<void()> onFailure)
{
    QNetworkRequest request{QUrl(QString::fromUtf8(url.c_str()))};
    request.setTransferTimeout(probeTimeOutMs);
    // Every probe's handler sees every reply of the manager; it knows its own once it is sent.
    auto sent = std::make_shared<QNetworkReply*>(nullptr);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&networkAccessManager, &QNetworkAccessManager::finished, this,
                          [sent, connection, onSuccess, onFailure](QNetworkReply* reply) {
                              if (reply != *sent)
                                  return;
                              QObject::disconnect(*connection);
                              reply->deleteLater();
                              // Any HTTP status means the server answered over TLS: only a
                              // connection or handshake that failed has no status.
                              const bool answered =
                                  reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
                              const auto& handler = answered ? onSuccess : onFailure;
                              if (handler)
                                  handler();
                          });
    *sent = networkAccessManager.head(request);
}

} // namespace Core::Networking
