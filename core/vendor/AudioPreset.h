#pragma once

#include <string>
#include <vector>

namespace Core::Vendor {

// An equalizer preset: preamplification and one gain per band, all in dB.
struct AudioPreset {
    AudioPreset(std::string name, double amplifier, std::vector<double> bands);

    std::string name;
    double amplifier;
    std::vector<double> bands;
};

} // namespace Core::Vendor
