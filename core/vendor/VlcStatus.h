#pragma once

#include <QMetaType>

namespace Core::Vendor {

// The values are libVLC's player states, so a state read from libVLC converts directly.
enum VlcStatus : int {
    NothingSpecial = 0,
    Opening = 1,
    Buffering = 2,
    Playing = 3,
    Paused = 4,
    Stopped = 5,
    Ended = 6,
    Error = 7,
};

} // namespace Core::Vendor

Q_DECLARE_METATYPE(Core::Vendor::VlcStatus)
