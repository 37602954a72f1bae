#include "support/Accounts.h"

#include "support/PlayReports.h"

#include <QJsonArray>

namespace TestSupport {

namespace {

QJsonObject Record(const Core::DataTypes::Auth::PlaybackObject& object)
{
    return {{"id", object.id}, {"name", QString::fromStdString(object.name)},
            {"code", QString::fromStdString(object.code)}, {"address", QString::fromStdString(object.address)}};
}

} // namespace

QJsonObject AccountsState()
{
    QJsonObject state = StandInState();
    QJsonObject objects = state["objects"].toObject();
    // toObject() gives copies, so a change counts only once it is written back: first into
    // objects, then objects into state. Starting from the existing entry keeps its other keys
    // beside "record".
    QJsonObject first = objects[QString::fromStdString(kStandInObjectCode)].toObject();
    first["record"] = Record(StandInObject());
    objects[QString::fromStdString(kStandInObjectCode)] = first;
    objects[QString::fromStdString(SecondObject().code)] =
        QJsonObject{{"record", Record(SecondObject())}, {"token", QString::fromStdString(kSecondToken)}};
    // Has an entry like the other objects but is left out of codes below, so neither account lists
    // it.
    objects[QString::fromStdString(kRegisteredCode)] = QJsonObject{
        {"record", QJsonObject{{"id", 9}, {"name", "Новый объект"}, {"code", QString::fromStdString(kRegisteredCode)}}},
        {"token", QString::fromStdString(kRegisteredToken)}};
    state["objects"] = objects;

    const QJsonArray codes{QString::fromStdString(kStandInObjectCode), QString::fromStdString(SecondObject().code)};
    state["accounts"] = QJsonArray{
        QJsonObject{{"login", QString::fromStdString(kLogin)}, {"password", QString::fromStdString(kPassword)},
                    {"objects", codes}},
        QJsonObject{{"login", "blocked"}, {"password", QString::fromStdString(kPassword)}, {"blocked", true},
                    {"objects", codes}},
    };
    state["confirmation_code"] = QString::fromStdString(kConfirmationCode);
    state["sign_up_object"] = QString::fromStdString(kRegisteredCode);
    state["business_types"] = QJsonArray{QJsonObject{{"id", 4}, {"name", "Кафе и рестораны"}}};
    state["music_styles"] = QJsonArray{QJsonObject{{"id", 11}, {"name", "Джаз"}}, QJsonObject{{"id", 12}, {"name", "Поп"}}};
    return state;
}

Core::DataTypes::Auth::PlaybackObject SecondObject()
{
    Core::DataTypes::Auth::PlaybackObject object;
    object.id = 8;
    object.name = "Магазин";
    object.address = "ул. Ленина, 1";
    object.code = "shop-2";
    return object;
}

QStringList RequestLog(const StandInService& service)
{
    const QByteArray prefix = "/api/player/legacy/v1/";
    QStringList log;
    for (const auto& request : service.Requests()) {
        QByteArray path = request.Path();
        // A path outside the prefix is logged whole, so such a request still shows up in the log.
        if (path.startsWith(prefix))
            path = path.mid(prefix.size());
        log << QString::fromUtf8(request.method + " " + path);
    }
    return log;
}

} // namespace TestSupport
