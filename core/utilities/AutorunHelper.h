#pragma once

#include <string>

namespace Core::Utilities {

// Start of the player at login. On this platform the player is not registered anywhere,
// so every form does nothing; the settings call the hook unconditionally.
class AutorunHelper {
public:
    AutorunHelper() = delete;

    // `argument` is what the started player would get on its command line.
    static void SetAutorunEnabled(bool enabled, std::string argument);
    static void SetAutorunEnabledMacOS(bool enabled, std::string argument);
    static void SetAutorunEnabledLinux(bool enabled, std::string argument);
};

} // namespace Core::Utilities
