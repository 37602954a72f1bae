#include "Fixture.h"

#include <QFile>
#include <QJsonDocument>

QJsonObject StandInState()
{
    QFile file(QStringLiteral(TESTS_SOURCE_DIR "/server_connection/stand_in_state.json"));
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

Core::DataTypes::Auth::Server StandInServer(const StandInService& service)
{
    Core::DataTypes::Auth::Server server;
    server.url = service.BaseUrl().toStdString();
    return server;
}

Core::DataTypes::Auth::PlaybackObject ObjectWithCode(const std::string& code)
{
    Core::DataTypes::Auth::PlaybackObject object;
    object.code = code;
    return object;
}
