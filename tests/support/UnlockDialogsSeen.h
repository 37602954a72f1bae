#pragma once

#include <QString>
#include <QTimer>

#include <set>

namespace TestSupport {

// Every unlock dialog (UnlockDialogs.h) that has shown on this process's display while it lives,
// by its window; looked for a few times a second from the event loop.
class UnlockDialogsSeen {
public:
    UnlockDialogsSeen();
    UnlockDialogsSeen(const UnlockDialogsSeen&) = delete;
    UnlockDialogsSeen& operator=(const UnlockDialogsSeen&) = delete;

    int Count() const;

private:
    QTimer timer;
    std::set<QString> windows;
};

} // namespace TestSupport
