#pragma once

#include <cstdint>
#include <string>

namespace Core::DataTypes::Auth {

// One regional server of the service; the built-in list carries only the first seven fields.
struct Server {
    int32_t id = 0;
    std::string name;
    std::string url;
    std::string email;
    std::string phone;
    std::string privacy_policy_url;
    std::string landing_url;
    bool is_primary = false;
    std::string phone_country_code;
    int32_t phone_symbol_len = 0;
};

} // namespace Core::DataTypes::Auth
