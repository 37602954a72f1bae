/*
 * Builds equalizer presets and compares them with given values, stopping at the first difference.
 */
#include "core/vendor/AudioPreset.h"

#include "core/utilities/MathUtils.h"

#include <utility>

namespace Core::Vendor {

AudioPreset::AudioPreset(std::string name, double amplifier, std::vector<double> bands)
    : name(std::move(name)), amplifier(amplifier), bands(std::move(bands))
{
}

bool AudioPreset::Equal(double otherAmplifier, const std::vector<double>& otherBands) const
{
    // In dB: 5.0 matches 5.05 but not 5.3.
    constexpr double kTolerance = 0.1;
    using Core::Utilities::MathUtils;
    // Equal sizes are settled here, so the loop can index both lists; two empty lists match on the
    // amplifier alone.
    if (!MathUtils::Equal(amplifier, otherAmplifier, kTolerance) || bands.size() != otherBands.size())
        return false;
    for (size_t index = 0; index < bands.size(); ++index)
        if (!MathUtils::Equal(bands[index], otherBands[index], kTolerance))
            return false;
    return true;
}

} // namespace Core::Vendor
