#pragma once

#include "core/utilities/OutageLatch.h"

#include <QHostInfo>
#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Core::Networking {

// Tells whether host names resolve in DNS; no connection is ever made. Every check keeps its
// own handlers, so checks that overlap on one object each end in a call of their own handlers.
// A look-up still running when the object is destroyed calls nothing. A search that finds no
// host says so once, until a later search finds one and says that the hosts are back.
class HostChecker : public QObject {
    Q_OBJECT
public:
    HostChecker() = default;

    void CheckHostAvailability(std::string url, std::function<void()> onAvailable,
                               std::function<void()> onUnavailable);
    void CheckHostsAvailability(std::vector<std::string> hosts,
                                std::function<void(std::string)> onHostFound,
                                std::function<void()> onNoHost);

private:
    struct SingleHostCheck {
        std::function<void()> singleHostAvailable;
        std::function<void()> singleHostUnavailable;
    };
    struct HostsCheck {
        size_t currentHostIndex = 0;
        std::vector<std::string> hosts;
        std::function<void(std::string)> hostFoundHandler;
        std::function<void()> noHostHandler;
    };

    static QString HostOfUrl(const std::string& url);

    // The checks are taken by value: a handler may destroy the look-up that holds them.
    void SingleHostLookUpFinished(SingleHostCheck check, const QHostInfo& info);
    void CurrentHostLookUpFinished(std::shared_ptr<HostsCheck> check, const QHostInfo& info);
    void LookUpCurrentHost(const std::shared_ptr<HostsCheck>& check);

    // Down while the searches find no host.
    Core::Utilities::OutageLatch noHost;
};

} // namespace Core::Networking
