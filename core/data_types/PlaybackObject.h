#pragma once

#include <cstdint>
#include <string>

namespace Core::DataTypes::Auth {

// One outlet of the account; its code goes into the path of every request of a signed-in object.
struct PlaybackObject {
    int32_t id = 0;
    std::string name;
    std::string address;
    std::string code;
    std::string contract_number;
    std::string image;
    std::string logo;
    bool disable_player_control = false;
    std::string organization_name;
};

} // namespace Core::DataTypes::Auth
