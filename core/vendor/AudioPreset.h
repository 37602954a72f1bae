#pragma once

#include <string>
#include <vector>

namespace Core::Vendor {

// An equalizer preset: preamplification and one gain per band, all in dB.
struct AudioPreset {
    AudioPreset(std::string name, double amplifier, std::vector<double> bands);

    // True when the amplifier and every band lie within 0.1 dB of the preset's own values
    // (band lists of different lengths never match).
    bool Equal(double amplifier, const std::vector<double>& bands) const;

    std::string name;
    double amplifier;
    std::vector<double> bands;
};

} // namespace Core::Vendor
