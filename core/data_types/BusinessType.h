#pragma once

#include <cstdint>
#include <string>

namespace Core::DataTypes::Auth {

// A kind of business offered during registration.
struct BusinessType {
    int32_t id = 0;
    std::string name;
    std::string image;
    std::string icon_dark_theme;
    std::string icon_light_theme;
};

} // namespace Core::DataTypes::Auth
