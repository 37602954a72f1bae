/*
 * Turns the credential store's callback into a blocking call: the callback fills a shared optional
 * while qWaitFor keeps the event loop running until a value is there.
 */
#include "support/StoredSecrets.h"

#include <QtTest>

#include <memory>
#include <optional>

namespace TestSupport {

using Core::DataBase::CredentialStore;

CredentialStore::ReadResult ReadSecret(CredentialStore::Entry entry, std::string& secret)
{
    // Shared with the answer, which may come after the wait gave up.
    const auto answer = std::make_shared<std::optional<std::pair<CredentialStore::ReadResult, std::string>>>();
    CredentialStore::Read(entry, [answer](CredentialStore::ReadResult result, std::string read) {
        *answer = std::make_pair(result, std::move(read));
    });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, 10000))
        return CredentialStore::ReadResult::Failed;
    // `secret` keeps its old value with any other result, so check the result first.
    if ((*answer)->first == CredentialStore::ReadResult::Found)
        secret = (*answer)->second;
    return (*answer)->first;
}

} // namespace TestSupport
