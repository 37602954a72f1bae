#pragma once

namespace Core::Utilities {

// Keeping the machine awake while the player plays. On this platform the system is not asked,
// so every form does nothing; the player calls the hook unconditionally.
class AwakeHelper {
public:
    AwakeHelper() = delete;

    static void KeepAwake(bool keep);
    static void KeepAwakeWindows(bool keep);
    static void KeepAwakeMacOS(bool keep);
    static void KeepAwakeLinux(bool keep);
};

} // namespace Core::Utilities
