#pragma once

#include <string>

namespace Core::Utilities {

// Start of the player at login, through the freedesktop autostart folder that the desktops read
// at login ($XDG_CONFIG_HOME/autostart, by default ~/.config/autostart). The entry is one for the
// user, whichever folder the player is in: the last start with start at login on names its own
// executable there, so that a folder moved or copied elsewhere never leaves two players to start.
class AutorunHelper {
public:
    AutorunHelper() = delete;

    // On: the entry starts this executable with `argument`; it is written only when it says
    // anything else (a new entry, a folder that has moved or been copied). Off: the entry is
    // removed when it starts this executable. A file that cannot be written or removed is logged;
    // start at login then stays as it was.
    static void SetAutorunEnabled(bool enabled, std::string argument);
};

} // namespace Core::Utilities
