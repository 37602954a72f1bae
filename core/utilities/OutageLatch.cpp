#include "core/utilities/OutageLatch.h"

#include "core/utilities/Logger.h"

namespace Core::Utilities {

void OutageLatch::Down(const std::string& text)
{
    if (down)
        return;
    down = true;
    Logger::Log(text);
}

void OutageLatch::Up(const std::string& text)
{
    if (!down)
        return;
    down = false;
    Logger::Log(text);
}

bool OutageLatch::IsDown() const
{
    return down;
}

} // namespace Core::Utilities
