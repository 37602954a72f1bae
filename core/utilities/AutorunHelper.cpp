#include "core/utilities/AutorunHelper.h"

namespace Core::Utilities {

void AutorunHelper::SetAutorunEnabled(bool, std::string)
{
}

void AutorunHelper::SetAutorunEnabledMacOS(bool, std::string)
{
}

void AutorunHelper::SetAutorunEnabledLinux(bool, std::string)
{
}

} // namespace Core::Utilities
