/*
 * Each call reports whether it changed the state: Down, Down, Up, Up on a new latch give true,
 * false, true, false.
 */
#include "core/utilities/OutageLatch.h"

namespace Core::Utilities {

bool OutageLatch::Down()
{
    const bool begins = !down;
    down = true;
    return begins;
}

bool OutageLatch::Up()
{
    const bool ends = down;
    down = false;
    return ends;
}

bool OutageLatch::IsDown() const
{
    return down;
}

} // namespace Core::Utilities
