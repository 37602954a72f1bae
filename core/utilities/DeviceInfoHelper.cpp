/*
 * Builds the texts that describe the system, one gathered from QSysInfo at each call and one
 * constant.
 */
#include "core/utilities/DeviceInfoHelper.h"

#include <QString>
#include <QSysInfo>

namespace Core::Utilities {

std::string DeviceInfoHelper::GetPlatformInfo()
{
    // The first + already yields a QString, so the literals after it are appended as text.
    const QString info = "buildAbi: " + QSysInfo::buildAbi() + "\n"
        + "currentCpuArch: " + QSysInfo::currentCpuArchitecture() + "\n"
        + "kernelType: " + QSysInfo::kernelType() + "\n"
        + "kernalVersion: " + QSysInfo::kernelVersion() + "\n"
        + "prettyProductName: " + QSysInfo::prettyProductName() + "\n"
        + "productType: " + QSysInfo::productType() + "\n"
        + "productVersion: " + QSysInfo::productVersion() + "\n";
    return info.toStdString();
}

// The player is built for Debian.
std::string DeviceInfoHelper::GetOsInfo()
{
    // Independent of QSysInfo, so it may differ from the productType reported above.
    return "Debian";
}

} // namespace Core::Utilities
