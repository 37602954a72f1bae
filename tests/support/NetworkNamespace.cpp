/*
 * Looks through the machine's network interfaces and answers false at the first that is not
 * loopback.
 */
#include "support/NetworkNamespace.h"

#include <QNetworkInterface>

bool NetworkNamespace::HasOnlyLoopback()
{
    for (const auto& interface : QNetworkInterface::allInterfaces())
        if (!interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            return false;
    return true;
}
