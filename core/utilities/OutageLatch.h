#pragma once

#include <string>

namespace Core::Utilities {

// An outage is said in the log once when it begins, however often it is met, and its end once,
// only when its beginning was said. Not locked: threads that share one hold their own lock.
class OutageLatch {
public:
    // Says the text unless this outage was said already.
    void Down(const std::string& text);
    // Ends the outage; says the text when its beginning was said.
    void Up(const std::string& text);
    bool IsDown() const;

private:
    bool down = false;
};

} // namespace Core::Utilities
