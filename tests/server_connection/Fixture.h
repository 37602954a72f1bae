#pragma once

#include "core/data_types/PlaybackObject.h"
#include "core/data_types/Server.h"
#include "core/networking/ServerConnection.h"
#include "support/RequestOutcome.h"
#include "support/StandInService.h"

#include <QJsonObject>
#include <QMetaType>

#include <functional>
#include <string>

// Sends one request on a connection, with the outcome's callbacks.
using Sender = std::function<void(Core::Networking::ServerConnection&, RequestOutcome&)>;
Q_DECLARE_METATYPE(Sender)

// The stand-in's state of these tests: accounts, the objects "shop-1" (token "tok-1"),
// "a/b?c#d%e f" (token "tok-2") and "new-shop", their configuration and catalogue.
QJsonObject StandInState();

Core::DataTypes::Auth::Server StandInServer(const StandInService& service);
Core::DataTypes::Auth::PlaybackObject ObjectWithCode(const std::string& code);
