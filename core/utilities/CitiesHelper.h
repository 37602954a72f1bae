#pragma once

#include <string>
#include <vector>

namespace Core::Utilities {

// The built-in list of city names offered while the user types a city at registration.
class CitiesHelper {
public:
    // Made by the first call, which reads the list; never destroyed.
    static CitiesHelper* GetInstance();

    // Reads ":/raw/cities.txt"; the list stays empty when the resource cannot be opened.
    CitiesHelper();

    // The names that begin with `text`, ignoring case, in list order; none for an empty text.
    std::vector<std::string> SuitableCities(std::string text);

    std::vector<std::string> cities;

private:
    static CitiesHelper* sInstance;
};

} // namespace Core::Utilities
