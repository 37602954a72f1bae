#pragma once

#include <string>

namespace Core::Vendor {

// One audio output device as libVLC lists it.
struct AudioOutput {
    std::string device;
    std::string description;
    bool current = false;
};

} // namespace Core::Vendor
