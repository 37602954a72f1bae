#pragma once

#include "core/database/CredentialStore.h"

#include <string>

namespace TestSupport {

// CredentialStore::Read, waited for (at most 10 s; Failed when no answer came).
Core::DataBase::CredentialStore::ReadResult ReadSecret(Core::DataBase::CredentialStore::Entry entry,
                                                       std::string& secret);

} // namespace TestSupport
