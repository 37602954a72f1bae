#pragma once

#include "core/data_types/PlaybackObject.h"
#include "support/StandInService.h"

#include <QJsonObject>
#include <QStringList>

#include <string>

// The stand-in's accounts for the tests of signing in, registering and switching objects.
namespace TestSupport {

// The account "login" / "password" has the objects "shop-1" (StandInObject(), token "tok-1")
// and "shop-2" (SecondObject(), token "tok-2"); "blocked" / "password" is blocked. Registration
// answers with "shop-3" (token "tok-3") and the confirmation code kConfirmationCode; the
// registration lists hold one business type and two music styles.
const std::string kLogin = "login";
const std::string kPassword = "password";
const std::string kSecondToken = "tok-2";
const std::string kRegisteredCode = "shop-3";
const std::string kRegisteredToken = "tok-3";
const std::string kConfirmationCode = "48151";
QJsonObject AccountsState();

Core::DataTypes::Auth::PlaybackObject SecondObject();

// The requests the stand-in received, oldest first, as method and path below the API prefix:
// "POST shop-1/sign_out".
QStringList RequestLog(const StandInService& service);

} // namespace TestSupport
