/*
 * Registers itself with QDesktopServices for one scheme and collects the URLs handed to its slot
 * until destroyed.
 */
#include "support/Browser.h"

#include <QDesktopServices>

namespace TestSupport {

Browser::Browser(const QString& scheme) : scheme(scheme)
{
    QDesktopServices::setUrlHandler(scheme, this, "Open");
}

Browser::~Browser()
{
    QDesktopServices::unsetUrlHandler(scheme);
}

void Browser::Open(const QUrl& url)
{
    opened << url;
}

} // namespace TestSupport
