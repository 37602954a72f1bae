#pragma once

namespace Core::Utilities {

// An outage is said once when it begins, however often it is met, and its end once, only when
// its beginning was said: the latch tells the caller when to say which. Not locked: threads that
// share one hold their own lock.
class OutageLatch {
public:
    // True when this begins the outage, which is to be said now.
    bool Down();
    // Ends the outage: true when its beginning was said, and its end is to be said now.
    bool Up();
    bool IsDown() const;

private:
    bool down = false;
};

} // namespace Core::Utilities
