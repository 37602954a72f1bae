#pragma once

#include <string>

namespace Core::DataBase {

// The signed-in user's password and token in the operating system's secret service.
// Each call waits for the service's answer, so callers use it like any other local store.
// The entries belong to the application directory, like the database they go with.
class CredentialStore {
public:
    enum class Entry { Password, Token };
    enum class ReadResult { Found, NotFound, Failed };

    CredentialStore() = delete;

    // Replaces what the entry held; logs and returns false when the service refuses it.
    static bool Write(Entry entry, const std::string& secret);
    static ReadResult Read(Entry entry, std::string& secret);
    // An entry that is not there counts as removed.
    static bool Remove(Entry entry);
};

} // namespace Core::DataBase
