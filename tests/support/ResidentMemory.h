#pragma once

namespace TestSupport {

// The resident memory of this process in MB, after the allocator has handed back what it holds
// free; -1 when it cannot be read.
double ResidentMb();

} // namespace TestSupport
