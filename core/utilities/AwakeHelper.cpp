#include "core/utilities/AwakeHelper.h"

namespace Core::Utilities {

void AwakeHelper::KeepAwake(bool)
{
}

void AwakeHelper::KeepAwakeWindows(bool)
{
}

void AwakeHelper::KeepAwakeMacOS(bool)
{
}

void AwakeHelper::KeepAwakeLinux(bool)
{
}

} // namespace Core::Utilities
