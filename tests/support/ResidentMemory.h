#pragma once

#include <QtGlobal>

namespace TestSupport {

// The resident memory of this process in MB, after the allocator has handed back what it holds
// free; -1 when it cannot be read.
double ResidentMb();

// The resident memory of the process `pid` in kB, as it stands; -1 when it cannot be read.
qint64 ResidentKb(qint64 pid);

} // namespace TestSupport
