#pragma once

#include <string>

namespace Core::Utilities {

// Describes the operating system to the service along with the player version.
class DeviceInfoHelper {
public:
    DeviceInfoHelper() = delete;

    // Seven "label: value" lines from Qt's system information, each ended by a line feed.
    static std::string GetPlatformInfo();
    static std::string GetOsInfo();
};

} // namespace Core::Utilities
