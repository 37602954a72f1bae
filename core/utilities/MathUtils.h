#pragma once

namespace Core::Utilities {

class MathUtils {
public:
    MathUtils() = delete;

    // The remainder that stays in 0 .. divisor - 1 also for a negative value: Mod(-1, 5) is 4.
    // A divisor of 0 gives 0.
    static int Mod(int value, int divisor);
    // True when the two differ by at most `tolerance`.
    static bool Equal(double first, double second, double tolerance);
};

} // namespace Core::Utilities
