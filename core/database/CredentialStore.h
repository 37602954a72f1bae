#pragma once

#include <functional>
#include <string>

class QObject;

namespace Core::DataBase {

// The signed-in user's password and token in the operating system's secret service.
// Writing and removing wait for the service's answer; reading does not, so that nothing else is
// handled on the GUI thread inside a read. A read never asks for the desktop's unlock dialog.
// The entries belong to the application directory, like the database they go with.
class CredentialStore {
public:
    enum class Entry { Password, Token };
    // Two sets of the entries, so that a new sign-in's secrets go in beside the saved one's and
    // the database's rows say which set is theirs. First holds what earlier players wrote.
    enum class Slot { First, Second };
    // NotFound only when the service answered that it holds no such entry. Failed: it did not
    // answer within a few seconds, or it holds the entry in a locked collection.
    enum class ReadResult { Found, NotFound, Failed };

    CredentialStore() = delete;

    // Replaces what the entry held; logs and returns false when the service refuses it.
    static bool Write(Entry entry, const std::string& secret, Slot slot = Slot::First);
    // Write without waiting: `done` runs from the event loop with whether the service took it.
    // A collection locked meanwhile may answer with the desktop's dialog, and `done` waits for it.
    static void WriteWithoutWaiting(Entry entry, const std::string& secret, Slot slot,
                                    std::function<void(bool)> done);
    // Returns at once; `done` runs from the event loop with the answer, and the secret when Found.
    static void Read(Entry entry, std::function<void(ReadResult, std::string)> done, Slot slot = Slot::First);
    // An entry that is not there counts as removed.
    static bool Remove(Entry entry, Slot slot = Slot::First);
    // Whether a write would be taken now: the store answers and the place where the entries go
    // (the Secret Service's default collection, or on Plasma 5 KDE's network wallet) is open.
    // Asks nothing that puts up the desktop's unlock dialog.
    static bool IsOpen();
    // Calls `slot` of `receiver` when the secret service reports a changed collection (an unlock
    // among them) and when the service comes up on the session bus. Nothing without a bus.
    static void ConnectChanges(QObject* receiver, const char* slot);
};

} // namespace Core::DataBase
