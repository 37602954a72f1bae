/*
 * Checks by DNS look-up whether host names resolve and reports the outcome through callbacks. A
 * single check ends after one look-up, while a search walks its list one host at a time, each
 * finished look-up either reporting its host or starting the next. The state of a search lives in
 * a shared HostsCheck, kept alive by the lambda of the pending look-up, and the outage latch is
 * common to the searches of one object.
 */
#include "core/networking/HostChecker.h"

#include "core/utilities/Logger.h"

#include <QUrl>

namespace Core::Networking {

using Core::Utilities::Logger;

void HostChecker::CheckHostAvailability(std::string url, std::function<void()> onAvailable,
                                        std::function<void()> onUnavailable)
{
    SingleHostCheck check{std::move(onAvailable), std::move(onUnavailable)};
    QHostInfo::lookupHost(HostOfUrl(url), this, [this, check](const QHostInfo& info) {
        SingleHostLookUpFinished(check, info);
    });
}

void HostChecker::CheckHostsAvailability(std::vector<std::string> hosts,
                                         std::function<void(std::string)> onHostFound,
                                         std::function<void()> onNoHost)
{
    Logger::LogHostsAvailabilityStarted(hosts);
    auto check = std::make_shared<HostsCheck>();
    check->hosts = std::move(hosts);
    check->hostFoundHandler = std::move(onHostFound);
    check->noHostHandler = std::move(onNoHost);
    if (check->hosts.empty())
        return;
    // The list must not be empty here, as the look-up reads the host at index 0 unchecked.
    LookUpCurrentHost(check);
}

QString HostChecker::HostOfUrl(const std::string& url)
{
    return QUrl(QString::fromStdString(url), QUrl::TolerantMode).host(QUrl::FullyDecoded);
}

void HostChecker::SingleHostLookUpFinished(SingleHostCheck check, const QHostInfo& info)
{
    const auto& handler = info.error() == QHostInfo::NoError ? check.singleHostAvailable
                                                             : check.singleHostUnavailable;
    if (handler)
        handler();
}

void HostChecker::CurrentHostLookUpFinished(std::shared_ptr<HostsCheck> check, const QHostInfo& info)
{
    if (info.error() == QHostInfo::NoError) {
        const std::string host = check->hosts[check->currentHostIndex];
        Logger::LogHostAvailable(host);
        if (noHost.Up())
            Logger::Log("Хосты снова доступны, связь восстановлена");
        if (check->hostFoundHandler)
            check->hostFoundHandler(host);
        return;
    }
    ++check->currentHostIndex;
    // With three hosts, a failure at index 2 raises it to 3 and ends the search.
    if (check->currentHostIndex < check->hosts.size()) {
        LookUpCurrentHost(check);
        return;
    }
    // Once for an outage, however many searches it lasts.
    if (noHost.Down())
        Logger::LogNoHostAvailable();
    if (check->noHostHandler)
        check->noHostHandler();
}

void HostChecker::LookUpCurrentHost(const std::shared_ptr<HostsCheck>& check)
{
    QHostInfo::lookupHost(HostOfUrl(check->hosts[check->currentHostIndex]), this,
                          [this, check](const QHostInfo& info) {
                              CurrentHostLookUpFinished(check, info);
                          });
}

} // namespace Core::Networking
