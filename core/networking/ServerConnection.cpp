/*
 * Sends the player's requests to the chosen server and turns each reply into exactly one of two
 * outcomes: a value for the success callback or an error for the error callback. Public calls
 * build a request, with or without object code and token, and hand it to Send, which refuses it at
 * once or gives it a network manager of its own. The reply passes transport, JSON, success and
 * payload checks before a JsonConverter reader sees it. Fetching the server list goes its own way,
 * because no server is chosen yet. Listeners hear of certain account errors before the error
 * callback, and a shared flag silences replies to an abandoned connection.
 */
#include "core/networking/ServerConnection.h"

#include "core/data_types/ApiError.h"
#include "core/data_types/JsonDeserializationError.h"
#include "core/networking/JsonConverter.h"
#include "core/networking/ObjectExportedErrorListener.h"
#include "core/networking/UnauthorizedErrorListener.h"
#include "core/utilities/TestBuildLimits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <chrono>
#include <map>

namespace Core::Networking {

using namespace Core::DataTypes;

namespace {

const QByteArray formContentType = "application/x-www-form-urlencoded";
const QByteArray jsonContentType = "application/json";
// Thirty seconds, in milliseconds, the unit that setTransferTimeout takes.
const int kTransferTimeOutMs = 30000;

int TransferTimeOutMs()
{
    return int(Core::Utilities::TestBuildLimits::Limit("PLAYER_REQUEST_TIMEOUT_MS", kTransferTimeOutMs));
}

// Hands the reply body through read to onSuccess, when it is set.
template <typename Result, typename Read>
std::function<void(const QString&)> ReadWith(std::function<void(Result)> onSuccess, Read read)
{
    // Both function objects are captured by copy, since the reply arrives long after the calling
    // method has returned. With no callback set the body is not read at all.
    return [onSuccess, read](const QString& body) {
        if (onSuccess)
            onSuccess(read(body));
    };
}

// Counterpart of ReadWith for requests whose reply carries nothing but its success: the body is
// dropped, as Send has already checked it by then.
std::function<void(const QString&)> Done(std::function<void()> onSuccess)
{
    return [onSuccess](const QString&) {
        if (onSuccess)
            onSuccess();
    };
}

// Goes through QString, so the text is taken as UTF-8 and each byte of a non-ASCII letter becomes
// its own percent group. Serves form fields as well as the object code in the address.
QByteArray Encoded(const std::string& text)
{
    return QUrl::toPercentEncoding(QString::fromStdString(text));
}

// Everything but the unreserved characters is percent-encoded, so that a standard form decoder
// reads back exactly what was sent ('+' included, which a decoder takes for a blank).
QByteArray FormBody(const std::vector<std::pair<std::string, std::string>>& form)
{
    // Fields keep the order of the vector. The pairs phone "+7 9" and lang "ru" become
    // phone=%2B7%209&lang=ru; the separator goes in only once something has been written, so an
    // empty form gives an empty body.
    QByteArray body;
    for (const auto& [key, value] : form) {
        if (!body.isEmpty())
            body += '&';
        body += Encoded(key) + '=' + Encoded(value);
    }
    return body;
}

// Changes the request it is given: the JSON type replaces the form type set by
// CreateRequestForUrl. It has to run before the request goes to Send, which takes a copy. The
// length is counted on the UTF-8 bytes, not on characters.
QByteArray CompactJsonBody(QNetworkRequest& request, const QJsonObject& object)
{
    const QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    request.setHeader(QNetworkRequest::ContentTypeHeader, jsonContentType);
    request.setRawHeader("Content-Length", QByteArray::number(body.size()));
    return body;
}

std::string Decimal(long long number)
{
    return std::to_string(number);
}

std::string BoolText(bool value)
{
    return value ? "true" : "false";
}

// Reports a reply that arrived but cannot be used, as opposed to a failed transfer or an error
// code of the service. The pointer to the base type lets it travel through the same error callback
// as those.
std::shared_ptr<NetworkError> JsonError(const QString& message)
{
    auto error = std::make_shared<JsonDeserializationError>();
    error->message = message.toStdString();
    return error;
}

// The key may also be a dotted path, such as "configuration.schedule" from the configuration
// reader.
std::shared_ptr<NetworkError> MissingKeyError(const QString& key)
{
    return JsonError("Response json doesn't containt \"" + key + "\" key");
}

// The body up to its first zero byte.
QString ReplyText(QNetworkReply* reply)
{
    // A reply abandoned by its time-out is no longer open for reading.
    QByteArray bytes = reply->isOpen() ? reply->readAll() : QByteArray();
    // QJsonDocument rejects a text with anything after its end, so bytes following a terminating
    // zero would turn a good reply into a parse error. A body "{}", zero, "x" is read as "{}".
    if (bytes.contains('\0'))
        bytes.truncate(bytes.indexOf('\0'));
    return QString::fromUtf8(bytes);
}

// Null when the reply reports no error of its own; its body is not looked at.
std::shared_ptr<NetworkError> TransportError(QNetworkReply* reply)
{
    if (reply->error() == QNetworkReply::NoError)
        return nullptr;
    auto error = std::make_shared<NetworkError>();
    // Qt numbers its connection-level errors up to 99: a refused connection is 1 and a request
    // cancelled by the transfer time-out is 5, and both give the fixed text. Higher numbers, such
    // as 203 for content not found, give Qt's own description.
    error->message = reply->error() <= 99 ? "Отсутствует связь с сервером" : reply->errorString().toStdString();
    return error;
}

const std::map<int, const char*>& ErrorMessages()
{
    // Built on the first call and kept until the program ends, so the returned reference and the
    // texts stay valid. The texts are UTF-8 and ErrorMessageFromCode decodes them as such.
    static const std::map<int, const char*> messages = {
        {400000, "Неправильно построенный запрос"},
        {401000, "Неправильный логин или пароль"},
        {401001, "Не указан токен авторизации"},
        {403000, "Пользователь с таким номером уже существует"},
        {403001, "Управление из плеера запрещено"},
        {403002, "Неправильный номер телефона"},
        {403003, "Аккаунт заблокирован"},
        {403005, "Включены расширенные настройки плейлистов"},
        {403006, "Расширенные настройки плейлистов выключены"},
        {403007, "Поток не доступен"},
        {403008, "Сертификат не доступен"},
        {403010, "Неверный токен авторизации"},
        {403011, "Слишком частая отправка"},
        {403012, "Плеер на объекте уже запущен"},
        {403013, "На объекте включена выгрузка"},
        {404000, "URL не найден"},
        {404001, "Объект воспроизведения не найден"},
        {404002, "Пользователь не найден"},
        {404003, "Тип бизнеса не найден"},
        {404004, "Музыкальный стиль не найден"},
        {404005, "Плейлист не найден"},
        {404006, "Канал не найден"},
        {404007, "Текущий интервал не найден"},
        {500000, "Ошибка на сервере"},
    };
    return messages;
}

} // namespace

// Leaves the connection without a server: Send then answers with the "server is not set" error,
// and CheckServerAvailable reports the server as unavailable.
ServerConnection::ServerConnection() = default;

// Inside the parentheses the name means the parameter, outside them the member. The connection
// holds its own copy, so later changes to the caller's object do not reach it.
ServerConnection::ServerConnection(const Auth::Server& server)
    : server(std::make_shared<Auth::Server>(server))
{
}

// Ready for object-level requests from the start, provided the token is not empty. Of the object
// only its code is kept.
ServerConnection::ServerConnection(const Auth::Server& server, const Auth::PlaybackObject& object,
                                   const std::string& token)
    : objectCode(object.code)
    , token(token)
    , server(std::make_shared<Auth::Server>(server))
{
}

ServerConnection::~ServerConnection() = default;

// Does not use Send: there is no chosen server to check for, no token, and no abandon flag, so the
// callbacks run even if a connection has been dropped meanwhile. Whatever they capture must
// outlive the request or guard itself.
void ServerConnection::Servers(std::function<void(std::vector<std::shared_ptr<Auth::Server>>)> onSuccess,
                               ErrorCallback onError, bool englishLanguage, bool plainHttp)
{
    QString address = (plainHttp ? "http://" : "https://") + ServerListHost() + "/api/player/legacy/v1/auth/servers";
    if (englishLanguage)
        address += "?lang=en";
    QNetworkRequest request{QUrl(address)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, formContentType);
    // The sign-in screen waits for this list: a host that never answers must not hold it for ever.
    request.setTransferTimeout(TransferTimeOutMs());
    QNetworkAccessManager* manager = new QNetworkAccessManager();
    QObject::connect(
        manager, &QNetworkAccessManager::finished, manager,
        [manager, onSuccess, onError](QNetworkReply* reply) {
            // Deletion waits for the event loop, so the manager and the reply, which is its child,
            // are still there while the text is read and the callbacks run.
            manager->deleteLater();
            const QString text = ReplyText(reply);
            std::shared_ptr<NetworkError> error = TransportError(reply);
            // This reply is judged by its "servers" array alone; unlike in Send, no "success" key
            // is asked for. An empty array passes and gives an empty list.
            if (!error)
                error = MissingPayloadError(text, {{"servers", QJsonValue::Array}});
            if (error) {
                if (onError)
                    onError(error);
            } else if (onSuccess) {
                onSuccess(JsonConverter::ServersFromResponse(text));
            }
        },
        Qt::DirectConnection);
    manager->get(request);
}

// Send hands this out in place of a request that needs a token while none is known. It is a plain
// NetworkError, so it carries no code of the service.
std::shared_ptr<NetworkError> ServerConnection::CreateNoTokenError()
{
    auto error = std::make_shared<NetworkError>();
    error->message = "Хранилище паролей заблокировано: плеер обратится к серверу, как только оно откроется";
    return error;
}

// Shares the object from which the addresses of later requests are built; null when the connection
// was made without a server.
std::shared_ptr<Auth::Server> ServerConnection::GetServer() const
{
    return server;
}

// The reference lives as long as the connection, and its text changes with
// SetPlaybackObjectAndToken.
const std::string& ServerConnection::GetObjectCode() const
{
    return objectCode;
}

// Affects requests created from now on. One already under way keeps the address and token header
// it was built with.
void ServerConnection::SetPlaybackObjectAndToken(const Auth::PlaybackObject& object,
                                                 const std::string& token)
{
    objectCode = object.code;
    this->token = token;
}

// The listener is not owned: it has to outlive its registration or be replaced by null, which
// turns the notification off. The pointer is read when an error reply is handled, so a change also
// applies to requests already sent.
void ServerConnection::SetUnathorizedErrorListener(Core::UnauthorizedErrorListener* listener)
{
    unauthorizedErrorListener = listener;
}

void ServerConnection::SetObjectExportedErrorListener(Core::ObjectExportedErrorListener* listener)
{
    objectExportedErrorListener = listener;
}

// Send leaves a weak pointer to the old flag with each request. Replacing the flag drops its last
// owner, so those pointers expire and neither callback runs for these replies. The transfers
// themselves are not aborted, and requests sent afterwards watch the new flag.
void ServerConnection::AbandonRepliesInFlight()
{
    alive = std::make_shared<bool>(true);
}

// Without a server the answer comes before this method returns; otherwise it is left to the host
// checker.
void ServerConnection::CheckServerAvailable(std::function<void()> onAvailable,
                                            std::function<void()> onUnavailable)
{
    if (!server) {
        if (onUnavailable)
            onUnavailable();
        return;
    }
    hostChecker.CheckHostAvailability(server->url, std::move(onAvailable), std::move(onUnavailable));
}

void ServerConnection::SendConfirmationCode(const std::string& phone,
                                            std::function<void(std::string)> onSuccess,
                                            ErrorCallback onError)
{
    FormFields form = {{"phone", phone}};
    AddLangPostParam(form);
    // Result is deduced from the callback's type, so ReadWith ties the reader to the callback and
    // a mismatch fails at compile time.
    Send(Method::Post, CreateRequestForUrl("auth/send_confirmation_code"), FormBody(form),
         ReadWith(onSuccess, JsonConverter::ConfirmationCodeFromResponse), onError);
}

void ServerConnection::BusinessTypes(
    std::function<void(std::vector<std::shared_ptr<Auth::BusinessType>>)> onSuccess,
    ErrorCallback onError)
{
    Send(Method::Get, CreateRequestForUrl("auth/business_types?" + LangGetParam()), QByteArray(),
         ReadWith(onSuccess, JsonConverter::BusinessTypesFromResponse), onError);
}

void ServerConnection::MusicStyles(
    std::function<void(std::vector<std::shared_ptr<Auth::MusicStyle>>)> onSuccess,
    ErrorCallback onError)
{
    Send(Method::Get, CreateRequestForUrl("auth/music_styles?" + LangGetParam()), QByteArray(),
         ReadWith(onSuccess, JsonConverter::MusicStylesFromResponse), onError);
}

void ServerConnection::PlaybackObjects(
    std::string login, std::string password,
    std::function<void(std::vector<std::shared_ptr<Auth::PlaybackObject>>)> onSuccess,
    ErrorCallback onError)
{
    QNetworkRequest request = CreateRequestForUrl("auth/objects");
    // This call also sets headers on the request, hence the named variable before Send.
    const QByteArray body = CompactJsonBody(request, {
        {"login", QString::fromStdString(login)},
        {"password", QString::fromStdString(password)},
    });
    Send(Method::Post, request, body, ReadWith(onSuccess, JsonConverter::PlaybackObjectsFromResponse),
         onError);
}

// The token is only handed to the callback. Requests of the object carry it once it has been given
// to SetPlaybackObjectAndToken or to a new connection.
void ServerConnection::SignIn(std::string login, std::string password, Auth::PlaybackObject object,
                              std::function<void(std::string)> onSuccess, ErrorCallback onError)
{
    QNetworkRequest request = CreateRequestForUrl("auth/sign_in");
    const QByteArray body = CompactJsonBody(request, {
        {"login", QString::fromStdString(login)},
        {"password", QString::fromStdString(password)},
        {"code", QString::fromStdString(object.code)},
    });
    // The listed key makes a reply without a non-empty text token go to onError, although the
    // service reported success.
    Send(Method::Post, request, body, ReadWith(onSuccess, JsonConverter::TokenFromResponse), onError,
         {{"token", QJsonValue::String}});
}

void ServerConnection::SignUp(
    const std::string& phone, const std::string& city,
    std::function<void(std::shared_ptr<Auth::PlaybackObject>, std::string)> onSuccess,
    ErrorCallback onError)
{
    FormFields form = {{"phone", phone}, {"city", city}};
    AddLangPostParam(form);
    // One reply holds two results, which ReadWith cannot pass on, so the body is read once for the
    // object and once for the token. Both keys are required below, so neither reader meets a
    // missing one.
    auto onReply = [onSuccess](const QString& body) {
        if (onSuccess)
            onSuccess(JsonConverter::PlaybackObjectFromResponse(body), JsonConverter::TokenFromResponse(body));
    };
    Send(Method::Post, CreateRequestForUrl("auth/sign_up"), FormBody(form), onReply, onError,
         {{"object", QJsonValue::Object}, {"token", QJsonValue::String}});
}

void ServerConnection::PlaybackConfigurationVersion(std::function<void(long)> onSuccess,
                                                    ErrorCallback onError)
{
    // Double is the type QJsonValue reports for numbers, whole ones included. Without this
    // requirement a missing version would read as 0 and look like a real one.
    Send(Method::Get, CreateAuthorizedRequestForUrl("/playback/version?" + CurrentTimeStampUrlParam()),
         QByteArray(), ReadWith(onSuccess, JsonConverter::PlaybackConfigurationVersionFromResponse),
         onError, {{"version", QJsonValue::Double}});
}

void ServerConnection::GetPlaybackConfiguration(
    std::function<void(std::shared_ptr<Playback::PlaybackConfiguration>)> onSuccess,
    ErrorCallback onError)
{
    const std::string path = "/playback/configuration_v2?" + CurrentTimeStampUrlParam() + "&" + LangGetParam();
    // A reply that is not whole would read as a configuration without days or tracks, and
    // storing it would silence the player and drop its media.
    auto onReply = [onSuccess, onError](const QString& body) {
        QString malformed;
        auto configuration = JsonConverter::PlaybackConfigurationFromResponse(body, malformed);
        // Second stage of checking, after Send has accepted the reply: the error names the first
        // malformed member, and the configuration built from such a reply is dropped here.
        if (!malformed.isEmpty()) {
            if (onError)
                onError(MissingKeyError(malformed));
        } else if (onSuccess) {
            onSuccess(std::move(configuration));
        }
    };
    Send(Method::Get, CreateAuthorizedRequestForUrl(path), QByteArray(), onReply, onError);
}

void ServerConnection::SendPlayerVersion(std::string version, std::string os, std::string platformInfo,
                                         DoneCallback onSuccess, ErrorCallback onError)
{
    // These are free texts; FormBody encodes them, so an "&" or "=" inside cannot split a field.
    const FormFields form = {{"version", version}, {"os", os}, {"platform_info", platformInfo}};
    Send(Method::Post, CreateAuthorizedRequestForUrl("/player_version"), FormBody(form),
         Done(onSuccess), onError);
}

void ServerConnection::RecommendedPlaylists(
    const Auth::BusinessType& businessType, const Auth::MusicStyle& musicStyle,
    std::function<void(std::vector<std::shared_ptr<Playlists::RecommendedPlaylist>>)> onSuccess,
    ErrorCallback onError)
{
    // Business type 3 and music style 7 give
    // /playlists/recommended?business_type_id=3&music_style_id=7. Numbers need no encoding.
    const std::string path = "/playlists/recommended?business_type_id=" + Decimal(businessType.id)
        + "&music_style_id=" + Decimal(musicStyle.id);
    Send(Method::Get, CreateAuthorizedRequestForUrl(path), QByteArray(),
         ReadWith(onSuccess, JsonConverter::RecommendedPlaylistsFromResponse), onError);
}

void ServerConnection::SetBusinessType(const Auth::BusinessType& businessType, DoneCallback onSuccess,
                                       ErrorCallback onError)
{
    const FormFields form = {{"business_type_id", Decimal(businessType.id)}};
    Send(Method::Post, CreateAuthorizedRequestForUrl("/set_business_type"), FormBody(form),
         Done(onSuccess), onError);
}

void ServerConnection::SetMusicStyles(std::vector<std::shared_ptr<Auth::MusicStyle>> musicStyles,
                                      DoneCallback onSuccess, ErrorCallback onError)
{
    QJsonArray ids;
    // Each pointer is dereferenced, so the list must not hold null. An empty list is still sent,
    // as an empty array.
    for (const auto& style : musicStyles)
        ids.append(style->id);
    // The array travels as JSON text inside a single form field. Its brackets, commas and line
    // breaks are percent-encoded by FormBody and come back when the form is decoded.
    const FormFields form = {{"music_styles", QJsonDocument(ids).toJson().toStdString()}};
    Send(Method::Post, CreateAuthorizedRequestForUrl("/set_music_styles"), FormBody(form),
         Done(onSuccess), onError);
}

void ServerConnection::Playlists(
    const Playlists::PlaylistContentType& section,
    std::function<void(std::vector<std::shared_ptr<Playlists::Playlist>>)> onSuccess,
    ErrorCallback onError)
{
    std::string path = "/playlists/" + Playlists::PlaylistContentTypeToString(section);
    // Only this section gets the language parameter; the path has no query before it, hence the
    // "?".
    if (section == Playlists::StockMusic)
        path += "?" + LangGetParam();
    Send(Method::Get, CreateAuthorizedRequestForUrl(path), QByteArray(),
         ReadWith(onSuccess, JsonConverter::PlaylistsFromResponse), onError);
}

void ServerConnection::TracksOfPlaylist(
    const Playlists::PlaylistContentType& section, const Playlists::Playlist& playlist,
    std::function<void(std::shared_ptr<std::vector<Playlists::Track>>)> onSuccess,
    ErrorCallback onError)
{
    Send(Method::Get, CreateAuthorizedRequestForUrl(CatalogueUrlPath(section, playlist)), QByteArray(),
         ReadWith(onSuccess, JsonConverter::TracksFromResponse), onError);
}

void ServerConnection::LoadPlaylistsSettings(
    std::function<void(std::shared_ptr<Playlists::PlaylistsSettings>)> onSuccess, ErrorCallback onError)
{
    Send(Method::Get, CreateAuthorizedRequestForUrl("/playlists/settings"), QByteArray(),
         ReadWith(onSuccess, JsonConverter::PlaylistsSettingsFromResponse), onError);
}

void ServerConnection::SetPlaylistAsActive(const Playlists::PlaylistContentType& section,
                                           const Playlists::Playlist& playlist,
                                           DoneCallback onSuccess, ErrorCallback onError)
{
    // Same address as SetPlaylistAsActiveForPeriods; the empty body is what tells the two requests
    // apart.
    Send(Method::Post, CreateAuthorizedRequestForUrl(CatalogueUrlPath(section, playlist) + "/activate"),
         QByteArray(), Done(onSuccess), onError);
}

void ServerConnection::SetPlaylistAsActiveForPeriods(const Playlists::PlaylistContentType& section,
                                                     const Playlists::Playlist& playlist, bool morning,
                                                     bool day, bool evening, bool night,
                                                     DoneCallback onSuccess, ErrorCallback onError)
{
    // All four parts of the day are sent, the unselected ones as "false". Morning and night alone
    // give morning=true&day=false&evening=false&night=true.
    const FormFields form = {{"morning", BoolText(morning)}, {"day", BoolText(day)},
                             {"evening", BoolText(evening)}, {"night", BoolText(night)}};
    Send(Method::Post, CreateAuthorizedRequestForUrl(CatalogueUrlPath(section, playlist) + "/activate"),
         FormBody(form), Done(onSuccess), onError);
}

void ServerConnection::DeactivatePlaylist(const Playlists::PlaylistContentType& section,
                                          const Playlists::Playlist& playlist,
                                          DoneCallback onSuccess, ErrorCallback onError)
{
    Send(Method::Post, CreateAuthorizedRequestForUrl(CatalogueUrlPath(section, playlist) + "/deactivate"),
         QByteArray(), Done(onSuccess), onError);
}

void ServerConnection::LoadCertificate(std::function<void(std::string)> onSuccess, ErrorCallback onError)
{
    Send(Method::Get, CreateAuthorizedRequestForUrl("/certificate?" + LangGetParam()), QByteArray(),
         ReadWith(onSuccess, JsonConverter::CertificateUrlFromResponse), onError);
}

void ServerConnection::SendStatistics(const std::vector<Core::Statistics::Report>& reports,
                                      DoneCallback onSuccess, ErrorCallback onError)
{
    // The whole batch goes in one request, so one callback answers for all the reports. An empty
    // vector is sent as an empty array.
    QJsonArray array;
    for (const auto& report : reports)
        array.append(JsonConverter::ReportToJson(report));
    QNetworkRequest request = CreateAuthorizedRequestForUrl("/statistics");
    // Replaces the form type that each new request starts with.
    request.setHeader(QNetworkRequest::ContentTypeHeader, jsonContentType);
    Send(Method::Post, request, QJsonDocument(array).toJson(), Done(onSuccess), onError);
}

void ServerConnection::SendLikeAction(long trackId, Core::LikeAction action,
                                      std::function<void(Playback::LikeStatus)> onSuccess,
                                      ErrorCallback onError)
{
    // The numeric value of the enumerator goes over the wire, so renumbering Core::LikeAction
    // would change what the service receives. The resulting status is taken from the reply, not
    // worked out from the action.
    const FormFields form = {{"value", Decimal(static_cast<int>(action))}, {"track_id", Decimal(trackId)}};
    Send(Method::Post, CreateAuthorizedRequestForUrl("/likes_dislikes"), FormBody(form),
         ReadWith(onSuccess, JsonConverter::LikeStatusFromResponse), onError);
}

// Leaves the stored token and object code untouched; later requests carry them until
// SetPlaybackObjectAndToken sets others.
void ServerConnection::SignOut(DoneCallback onSuccess, ErrorCallback onError)
{
    Send(Method::Post, CreateAuthorizedRequestForUrl("/sign_out"), QByteArray(), Done(onSuccess), onError);
}

// Sent to the object-level address like every request of the signed-in object; the token
// tells the service whose account it is.
void ServerConnection::DeleteAccount(DoneCallback onSuccess, ErrorCallback onError)
{
    Send(Method::Get, CreateAuthorizedRequestForUrl("/delete_account"), QByteArray(), Done(onSuccess),
         onError);
}

// A server that accepts the connection and never answers must not hold a request for ever,
// so both kinds get the transfer time-out.
QNetworkRequest ServerConnection::CreateRequestForUrl(std::string path) const
{
    // The two parts are joined as they are: the separator has to be at the end of the server's
    // url, as paths like "auth/sign_in" begin without one. With no server the address is
    // incomplete, but Send refuses such a request before using it.
    const std::string base = server ? server->url : std::string();
    QNetworkRequest request(QUrl(QString::fromStdString(base + path), QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, formContentType);
    request.setTransferTimeout(TransferTimeOutMs());
    return request;
}

// The object code is outside input: encoded as one path segment, it cannot change the path or
// add a query.
QNetworkRequest ServerConnection::CreateAuthorizedRequestForUrl(std::string path) const
{
    // Paths given here begin with "/", because they follow the code: code "A/1" and "/sign_out"
    // give A%2F1/sign_out.
    QNetworkRequest request = CreateRequestForUrl(Encoded(objectCode).toStdString() + path);
    // The presence of this header, even with an empty value, is how Send recognises a request that
    // needs a token.
    request.setRawHeader("token", QByteArray::fromStdString(token));
    return request;
}

// Form counterpart of LangGetParam; the two have to name the same language, or the replies would
// mix languages.
void ServerConnection::AddLangPostParam(FormFields& form) const
{
    form.emplace_back("lang", "ru");
}

std::string ServerConnection::LangGetParam() const
{
    return "lang=ru";
}

std::string ServerConnection::CurrentTimeStampUrlParam() const
{
    using namespace std::chrono;
    // Cut down to whole seconds: 1700000000999999 microseconds give timestamp=1700000000. Two
    // calls within the same second therefore produce the same address.
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return "timestamp=" + Decimal(micros / 1000000);
}

// Has no parent, so it belongs to the caller; Send deletes it from its finished handler.
QNetworkAccessManager* ServerConnection::CreateNetworkAccessManager()
{
    return new QNetworkAccessManager();
}

QString ServerConnection::ServerListHost()
{
#ifdef PLAYER_SERVER_LIST_HOST_FROM_ENVIRONMENT
    // Test builds only: the port of the test's stand-in service is known only at run time.
    const QString configured = qEnvironmentVariable("PLAYER_SERVER_LIST_HOST");
    if (!configured.isEmpty())
        return configured;
#endif
    return QStringLiteral(PLAYER_SERVER_LIST_HOST);
}

std::shared_ptr<NetworkError> ServerConnection::CreateServerIsNotSetError() const
{
    auto error = std::make_shared<NetworkError>();
    error->message = "Сервер не выбран";
    return error;
}

// Null means the service accepted the request. The checks run from the outside in: transfer, JSON
// syntax, then the "success" key. Listeners are called from here, so they hear of an error even
// when the request has no error callback.
std::shared_ptr<NetworkError> ServerConnection::NetworkErrorFromReply(QNetworkReply* reply,
                                                                      QString body) const
{
    if (std::shared_ptr<NetworkError> error = TransportError(reply))
        return error;

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return JsonError(parseError.errorString());
    // A body that is valid JSON but not an object, such as an array, yields an empty object and is
    // reported as lacking "success".
    const QJsonObject object = document.object();
    if (!object.contains("success"))
        return MissingKeyError("success");
    // Only the boolean true counts; the number 1 or the text "true" is treated as an error reply.
    if (object.value("success") == QJsonValue(true))
        return nullptr;

    auto error = std::make_shared<ApiError>();
    // A missing or non-numeric "error" reads as 0, which is not in the table and gets the text for
    // an unknown error.
    error->code = object.value("error").toInt();
    error->message = ErrorMessageFromCode(error->code).toStdString();

    // Taken before any call: a listener may end this connection.
    UnauthorizedErrorListener* unauthorized = unauthorizedErrorListener;
    ObjectExportedErrorListener* exported = objectExportedErrorListener;
    // From the first listener call on, only local variables may be used, since the members may be
    // gone. Code 403010, for example, calls OnWrongTokenError and then returns an ApiError with
    // that code for onError.
    if (unauthorized && error->code == 403003)
        unauthorized->OnAccountIsBlockedError();
    if (unauthorized && error->code == 403010)
        unauthorized->OnWrongTokenError();
    if (exported && error->code == 403013)
        exported->OnObjectExportedError();
    return error;
}

QString ServerConnection::ErrorMessageFromCode(int code) const
{
    const auto found = ErrorMessages().find(code);
    return QString::fromUtf8(found == ErrorMessages().end() ? "Неизвестная ошибка" : found->second);
}

// A reader makes an empty result of a missing payload, and an empty token, for one, would pass
// for a sign-in.
std::shared_ptr<NetworkError> ServerConnection::MissingPayloadError(const QString& body,
                                                                    const std::vector<RequiredValue>& required)
{
    // Saves parsing the body a second time for requests that name no required values.
    if (required.empty())
        return nullptr;
    const QJsonObject object = QJsonDocument::fromJson(body.toUtf8()).object();
    for (const auto& value : required) {
        const QJsonValue found = object.value(value.key);
        // Checks the type, and for texts also that they are not empty; an empty array or object
        // passes. A reply with success true and token "" gives an error naming "token". The first
        // value that fails, in the order listed, is the one reported.
        if (found.type() != value.type || (found.isString() && found.toString().isEmpty()))
            return MissingKeyError(value.key);
    }
    return nullptr;
}

// Common stem for a playlist's tracks, activation and deactivation: for id 12 it is /playlists/,
// the section's text, and /12.
std::string ServerConnection::CatalogueUrlPath(const Playlists::PlaylistContentType& section,
                                               const Playlists::Playlist& playlist) const
{
    return "/playlists/" + Playlists::PlaylistContentTypeToString(section) + "/" + Decimal(playlist.id);
}

// A refused request calls onError before this method returns, while the other outcomes come later
// from the event loop; callers must be ready for both. The body is ignored for Get.
void ServerConnection::Send(Method method, QNetworkRequest request, QByteArray body,
                            ReplyReader onReply, ErrorCallback onError,
                            std::vector<RequiredValue> required)
{
    if (!server) {
        if (onError)
            onError(CreateServerIsNotSetError());
        return;
    }
    // The header is set by CreateAuthorizedRequestForUrl alone.
    if (request.hasRawHeader("token") && token.empty()) {
        if (onError)
            onError(CreateNoTokenError());
        return;
    }
    // With one manager per request, its finished signal can only concern this reply.
    QNetworkAccessManager* manager = CreateNetworkAccessManager();
    // Taken as a weak pointer, so that waiting requests do not keep the flag alive themselves.
    const std::weak_ptr<bool> connectionAlive = alive;
    QObject::connect(
        manager, &QNetworkAccessManager::finished, manager,
        [this, manager, connectionAlive, onReply, onError, required](QNetworkReply* reply) {
            manager->deleteLater();
            // Must come before any use of the captured this, which may point to a destroyed
            // connection.
            if (connectionAlive.expired())
                return;
            const QString text = ReplyText(reply);
            std::shared_ptr<NetworkError> error = NetworkErrorFromReply(reply, text);
            // An account-error listener may have ended the connection's owner.
            if (connectionAlive.expired())
                return;
            if (!error)
                error = MissingPayloadError(text, required);
            if (error) {
                if (onError)
                    onError(error);
            } else if (onReply) {
                // Last step of the handler: no member is used after the callback, so it may end
                // the connection.
                onReply(text);
            }
        },
        Qt::DirectConnection);
    // Started only after the handler is connected, so the finished signal cannot be missed.
    if (method == Method::Get)
        manager->get(request);
    else
        manager->post(request, body);
}

} // namespace Core::Networking
