#pragma once

#include <QObject>

#include <functional>

namespace UI::Desktop {

// The one worker through which the settings screens write the settings file: the writes run one
// after another, in the order the GUI thread queued them, so that the file ends with the user's
// last choice of every key; and off the GUI thread, since a write waits while the file's lock is
// held. A read of the file waits as long as such a write does, so the screens read through
// AfterWrites.
class SettingsWriter {
public:
    SettingsWriter() = delete;

    // Queues a write; called on the GUI thread.
    static void Write(std::function<void()> write);
    // Runs `then` on the GUI thread once every write queued so far has been made, at once when
    // none is waiting, so that what it reads is what the user chose. Nothing when `context` has
    // gone by then.
    static void AfterWrites(QObject* context, std::function<void()> then);
};

} // namespace UI::Desktop
