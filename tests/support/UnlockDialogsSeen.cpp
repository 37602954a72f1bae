/*
 * Polls for unlock dialogs every 300 ms while the event loop runs and keeps their window ids in a
 * set, so a dialog seen in several polls counts once.
 */
#include "support/UnlockDialogsSeen.h"

#include "support/UnlockDialogs.h"

namespace TestSupport {

UnlockDialogsSeen::UnlockDialogsSeen()
{
    QObject::connect(&timer, &QTimer::timeout, [this] {
        for (const QString& window : UnlockDialogWindows())
            windows.insert(window);
    });
    timer.start(300);
}

int UnlockDialogsSeen::Count() const
{
    return int(windows.size());
}

} // namespace TestSupport
