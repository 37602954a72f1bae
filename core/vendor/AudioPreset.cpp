#include "core/vendor/AudioPreset.h"

#include <utility>

namespace Core::Vendor {

AudioPreset::AudioPreset(std::string name, double amplifier, std::vector<double> bands)
    : name(std::move(name)), amplifier(amplifier), bands(std::move(bands))
{
}

} // namespace Core::Vendor
