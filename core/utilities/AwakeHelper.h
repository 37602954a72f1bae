#pragma once

namespace Core::Utilities {

// Keeping the machine awake while the player plays. On Linux the session's screen saver
// (org.freedesktop.ScreenSaver), the X server's screen saver and blanking (MIT-SCREEN-SAVER) and
// logind's sleep on idle are held off, each where present; the session's screen saver also when
// the bus starts it on demand, when it registers later, each time it starts again and when another
// service takes its name over (the one before gets its hold back). The other forms do nothing. The
// player calls the hook unconditionally, at every start and stop, on the GUI thread.
class AwakeHelper {
public:
    AwakeHelper() = delete;

    static void KeepAwake(bool keep);
    static void KeepAwakeWindows(bool keep);
    static void KeepAwakeMacOS(bool keep);
    static void KeepAwakeLinux(bool keep);
};

} // namespace Core::Utilities
