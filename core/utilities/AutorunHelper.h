#pragma once

#include <string>

namespace Core::Utilities {

// Start of the player at login, through the freedesktop autostart folder that the desktops read
// at login ($XDG_CONFIG_HOME/autostart, by default ~/.config/autostart). Each folder of the player
// has an entry of its own, named by a hash of the folder: two players in two folders each keep
// theirs, and neither removes the other's.
class AutorunHelper {
public:
    AutorunHelper() = delete;

    // On: the entry starts this executable with `argument`; it is written only when it says
    // anything else (a new entry, a folder that has moved). Off: the entry is removed. A file
    // that cannot be written or removed is logged; start at login then stays as it was.
    static void SetAutorunEnabled(bool enabled, std::string argument);
};

} // namespace Core::Utilities
