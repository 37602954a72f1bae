#include "RepliesTest.h"

#include "Fixture.h"
#include "core/data_types/ApiError.h"
#include "core/data_types/JsonDeserializationError.h"
#include "support/NetworkNamespace.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QtTest>

using namespace Core::DataTypes;
using Core::Networking::ServerConnection;

namespace {

// Both texts are compared with the received message as a whole, so they must equal the program's
// own wording letter for letter.
const QString noConnection = QString::fromUtf8("Отсутствует связь с сервером");
const QString missingSuccess = "Response json doesn't containt \"success\" key";

// Turns the error's dynamic type into a name that a data row can hold. A null error gives a null
// QString, which Qt compares as equal to the empty text of the success rows. The specific classes
// are tried first; what matches neither is reported as the plain NetworkError.
QString ErrorClass(const std::shared_ptr<NetworkError>& error)
{
    if (!error)
        return QString();
    if (std::dynamic_pointer_cast<ApiError>(error))
        return "ApiError";
    if (std::dynamic_pointer_cast<JsonDeserializationError>(error))
        return "JsonDeserializationError";
    return "NetworkError";
}

// Gives -1 for an error that carries no API code, because 0 is a code of its own here: an ApiError
// without a usable code has 0.
int ErrorCode(const std::shared_ptr<NetworkError>& error)
{
    const auto apiError = std::dynamic_pointer_cast<ApiError>(error);
    return apiError ? apiError->code : -1;
}

// Takes the expected text from Qt's own parser, so the rows do not depend on how the installed Qt
// words its parse errors.
QString ParserText(const QByteArray& body)
{
    QJsonParseError error;
    QJsonDocument::fromJson(body, &error);
    return error.errorString();
}

// A base URL on a loopback port where nothing listens.
QString RefusingBaseUrl()
{
    QTcpServer server;
    // Without a port argument the system picks a free one. The port is read while the server still
    // listens; the server closes on return, which leaves the address refusing connections.
    server.listen(QHostAddress::LocalHost);
    return QStringLiteral("http://127.0.0.1:%1/api/player/legacy/v1/").arg(server.serverPort());
}

// Counts the network managers handed to deleteLater.
class ManagerDeletions : public QObject {
public:
    // A filter on the application object sees the events of objects in the main thread before they
    // are delivered. The application must therefore exist before this object is made.
    ManagerDeletions() { QCoreApplication::instance()->installEventFilter(this); }
    ~ManagerDeletions() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // DeferredDelete is the event that deleteLater posts, and it arrives while the object is
        // still whole, so the cast can tell its class. A manager destroyed by a plain delete would
        // not be counted.
        if (event->type() == QEvent::DeferredDelete && qobject_cast<QNetworkAccessManager*>(watched))
            ++count;
        // False lets the event go on to its object; true would swallow it and the manager would
        // never be deleted.
        return false;
    }

    int count = 0;
};

} // namespace

// The service lives for all tests of the class. If it did not start, this check fails and Qt Test
// runs none of the test functions.
void RepliesTest::initTestCase()
{
    service = std::make_unique<StandInService>();
    QVERIFY(service->IsRunning());
}

// Qt Test calls this before each test function and each data row. Clearing the requests is what
// lets later tests compare the number received with an exact count such as 2 or 4.
void RepliesTest::init()
{
    service->SetState(StandInState());
    service->ClearRequests();
}

// A row holds the request to send, the fault to answer it with and the outcome expected. The
// events are listed in the order they must come, so a listener's event stands before "error".
void RepliesTest::replyBecomesResultOrError_data()
{
    QTest::addColumn<bool>("authorized"); // SignOut, else BusinessTypes
    QTest::addColumn<QString>("baseUrl"); // empty: the stand-in
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<bool>("listeners");
    QTest::addColumn<QString>("errorClass"); // empty: success
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("wholeMessage"); // else a part of it
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("events");

    const QStringList success = {"success"};
    const QStringList error = {"error"};
    const QString api = "ApiError";
    const QString json = "JsonDeserializationError";
    const QString network = "NetworkError";
    const auto apiError = [](int code) { return QJsonObject{{"api_error", code}}; };
    const auto reply = [](QJsonObject body) { return QJsonObject{{"json", body}}; };
    // The size is passed along because some bodies contain a zero byte, where a plain C string
    // would end. QString keeps such a byte, so it gets into the fault unchanged.
    const auto rawBody = [](const char* body, int size) {
        return QJsonObject{{"body", QString::fromUtf8(body, size)}};
    };

    // In success rows the message and the code -1 only fill their columns: the test reads them
    // only when there is an error.
    QTest::newRow("success") << true << "" << QJsonObject() << true << "" << "" << true << -1 << success;
    QTest::newRow("success before sign-in") << false << "" << QJsonObject() << true << "" << "" << true
                                            << -1 << success;
    QTest::newRow("success after a delay") << true << "" << QJsonObject{{"delay_ms", 150}} << true << ""
                                           << "" << true << -1 << success;
    // A refusal that names no code still becomes an ApiError, with code 0 and the text for an
    // unknown error.
    QTest::newRow("success false without code")
        << true << "" << reply({{"success", false}}) << true << api
        << QString::fromUtf8("Неизвестная ошибка") << true << 0 << error;
    // The listener hears of the wrong token first, and the request's own error callback follows
    // with the same failure.
    QTest::newRow("wrong token") << true << "" << apiError(403010) << true << api
                                 << QString::fromUtf8("Неверный токен авторизации") << true << 403010
                                 << QStringList{"wrongToken", "error"};
    // The listener is told for BusinessTypes as well, not just for SignOut.
    QTest::newRow("wrong token before sign-in") << false << "" << apiError(403010) << true << api
                                                << QString::fromUtf8("Неверный токен авторизации")
                                                << true << 403010 << QStringList{"wrongToken", "error"};
    QTest::newRow("account blocked") << true << "" << apiError(403003) << true << api
                                     << QString::fromUtf8("Аккаунт заблокирован") << true << 403003
                                     << QStringList{"blocked", "error"};
    QTest::newRow("object exported") << true << "" << apiError(403013) << true << api
                                     << QString::fromUtf8("На объекте включена выгрузка") << true
                                     << 403013 << QStringList{"exported", "error"};
    // This code has a message of its own but no listener event, so "error" is all that is recorded
    // even with the listeners set.
    QTest::newRow("player control disabled") << true << "" << apiError(403001) << true << api
                                             << QString::fromUtf8("Управление из плеера запрещено")
                                             << true << 403001 << error;
    // Without listeners the error callback still gets the same class, message and code; only the
    // extra event is missing.
    QTest::newRow("wrong token without listeners") << true << "" << apiError(403010) << false << api
                                                   << QString::fromUtf8("Неверный токен авторизации")
                                                   << true << 403010 << error;
    QTest::newRow("object exported without listeners")
        << true << "" << apiError(403013) << false << api
        << QString::fromUtf8("На объекте включена выгрузка") << true << 403013 << error;
    // The code counts only as a JSON number. The text "403010" gives code 0 and the unknown error,
    // and the wrong token listener stays silent although it is set.
    QTest::newRow("error code as text") << true << "" << reply({{"success", false}, {"error", "403010"}})
                                        << true << api << QString::fromUtf8("Неизвестная ошибка") << true
                                        << 0 << error;
    // Only the JSON value true means success. The text "true" here, and the number 1 and null in
    // the next two rows, are taken as a refusal without a code.
    QTest::newRow("success as text") << true << "" << reply({{"success", "true"}}) << true << api
                                     << QString::fromUtf8("Неизвестная ошибка") << true << 0 << error;
    QTest::newRow("success as number") << true << "" << reply({{"success", 1}}) << true << api
                                       << QString::fromUtf8("Неизвестная ошибка") << true << 0 << error;
    QTest::newRow("success null") << true << "" << reply({{"success", QJsonValue::Null}}) << true << api
                                  << QString::fromUtf8("Неизвестная ошибка") << true << 0 << error;
    // A missing key is a malformed reply, not a refusal. The code 403010 beside it is not acted
    // on: the class is JsonDeserializationError and no wrongToken event comes.
    QTest::newRow("without success") << true << "" << reply({{"error", 403010}}) << true << json
                                     << missingSuccess << true << -1 << error;
    // An array is valid JSON, so the complaint is about the missing key and not a parser message.
    QTest::newRow("array") << true << "" << rawBody("[]", 2) << true << json << missingSuccess << true
                           << -1 << error;
    QTest::newRow("not JSON") << true << "" << rawBody("<html>", 6) << true << json
                              << ParserText("<html>") << true << -1 << error;
    // An empty body is a parse failure with the parser's own text, not a lost connection.
    QTest::newRow("empty body") << true << "" << rawBody("", 0) << true << json << ParserText("")
                                << true << -1 << error;
    QTest::newRow("empty body before sign-in") << false << "" << rawBody("", 0) << true << json
                                               << ParserText("") << true << -1 << error;
    // The reply itself takes 17 bytes, the zero byte is the 18th and "junk" makes 22. The expected
    // success shows that what follows the zero byte is ignored.
    QTest::newRow("zero byte after the reply") << true << "" << rawBody("{\"success\": true}\0junk", 22)
                                               << true << "" << "" << true << -1 << success;
    // Here the zero byte is the 15th of 18, inside the word true. The body is read up to it, so
    // the expected text is the parser's for the first 14 bytes.
    QTest::newRow("zero byte inside the reply") << true << "" << rawBody("{\"success\": tr\0ue}", 18)
                                                << true << json << ParserText("{\"success\": tr") << true
                                                << -1 << error;
    // The HTTP status outweighs the body: the API error in it is not used, so the class is
    // NetworkError and no wrongToken event comes. Only a part of the message is compared because
    // Qt puts the request's address into the whole text.
    QTest::newRow("HTTP 404 with an API error") << true << "" << QJsonObject{{"status", 404}, {"api_error", 403010}}
                                                << true << network << "server replied: Not Found" << false
                                                << -1 << error;
    QTest::newRow("HTTP 500") << true << "" << QJsonObject{{"status", 500}} << true << network
                              << "server replied: Internal Server Error" << false << -1 << error;
    // A connection lost within the body reads the same to the user as one that was refused or
    // whose host is unknown: all three rows expect the noConnection text.
    QTest::newRow("dropped mid-body") << true << "" << QJsonObject{{"drop_after", 5}} << true << network
                                      << noConnection << true << -1 << error;
    QTest::newRow("refused connection") << true << RefusingBaseUrl() << QJsonObject() << true << network
                                        << noConnection << true << -1 << error;
    // The top-level name "invalid" is reserved and never resolves in public DNS, so the lookup is
    // bound to fail.
    QTest::newRow("host does not resolve") << false << "http://service.invalid/api/" << QJsonObject()
                                           << true << network << noConnection << true << -1 << error;
}

void RepliesTest::replyBecomesResultOrError()
{
    QFETCH(bool, authorized);
    QFETCH(QString, baseUrl);
    QFETCH(QJsonObject, fault);
    QFETCH(bool, listeners);
    QFETCH(QString, errorClass);
    QFETCH(QString, message);
    QFETCH(bool, wholeMessage);
    QFETCH(int, code);
    QFETCH(QStringList, events);
    // Only the row with the unresolvable host depends on how the machine's network is set up, so
    // the other rows run without this condition.
    if (baseUrl.endsWith(".invalid/api/"))
        SKIP_UNLESS_LOOPBACK_ONLY();

    fault["times"] = 1;
    // The fault is attached to the path of the request that this row sends; under the other path
    // it would not touch the reply.
    service->SetFaults({{authorized ? "/sign_out" : "auth/business_types", fault}});
    Auth::Server server = StandInServer(*service);
    if (!baseUrl.isEmpty())
        server.url = baseUrl.toStdString();
    // The connection has a token in all rows, also in those named "before sign-in"; they differ in
    // the request sent.
    ServerConnection connection(server, ObjectWithCode("shop-1"), "tok-1");
    RequestOutcome outcome;
    // The same outcome serves as listener and as source of the callbacks, so both kinds of events
    // land in one list and their order can be compared.
    if (listeners) {
        connection.SetUnathorizedErrorListener(&outcome);
        connection.SetObjectExportedErrorListener(&outcome);
    }
    if (authorized)
        connection.SignOut(outcome.OnSuccess(), outcome.OnError());
    else
        connection.BusinessTypes(outcome.OnSuccess(), outcome.OnError());
    // The reply arrives through the event loop, which this macro keeps running while it waits.
    QTRY_VERIFY(outcome.Finished());

    QCOMPARE(outcome.events, events);
    // Comes before the check for null, so a row that expects an error but got none fails here
    // instead of skipping the checks below.
    QCOMPARE(ErrorClass(outcome.error), errorClass);
    if (outcome.error) {
        const QString received = QString::fromStdString(outcome.error->message);
        if (wholeMessage)
            QCOMPARE(received, message);
        else
            QVERIFY2(received.contains(message), qPrintable(received));
        QCOMPARE(ErrorCode(outcome.error), code);
    }
}

// Besides the known codes, the table has numbers that must fall back to the unknown error: 0, -1,
// the bare HTTP status 403, the gaps 403004 and 403009, and 500001 just past the last known one.
void RepliesTest::apiErrorCarriesTheMessageOfItsCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const std::vector<std::pair<int, const char*>> table = {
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
        {0, "Неизвестная ошибка"},
        {-1, "Неизвестная ошибка"},
        {403, "Неизвестная ошибка"},
        {403004, "Неизвестная ошибка"},
        {403009, "Неизвестная ошибка"},
        {500001, "Неизвестная ошибка"},
    };
    // The code doubles as the row's name, so one case can be run alone by its number.
    for (const auto& [code, message] : table)
        QTest::newRow(QByteArray::number(code).constData()) << code << QString::fromUtf8(message);
}

void RepliesTest::apiErrorCarriesTheMessageOfItsCode()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    service->SetFaults({{"/sign_out", QJsonObject{{"api_error", code}}}});
    ServerConnection connection(StandInServer(*service), ObjectWithCode("shop-1"), "tok-1");
    RequestOutcome outcome;
    connection.SignOut(outcome.OnSuccess(), outcome.OnError());
    QTRY_VERIFY(outcome.Finished());
    // Checked before the code because ErrorCode also gives -1 for other classes; without this line
    // the row for -1 could pass on an error that is no ApiError.
    QCOMPARE(ErrorClass(outcome.error), QString("ApiError"));
    // An unknown code is kept as received: 403004 comes with the general text but still as 403004.
    QCOMPARE(ErrorCode(outcome.error), code);
    QCOMPARE(QString::fromStdString(outcome.error->message), message);
}

void RepliesTest::successWithoutPayloadIsAnError_data()
{
    // A std::function can be a column because Fixture.h declares Sender as a metatype; the row
    // then carries the call itself.
    QTest::addColumn<Sender>("send");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("missingKey"); // empty: the reply is a success

    // The generic lambdas fit the Sender signature, so four requests with different arguments can
    // be sent by the same test body.
    const Sender version = [](auto& c, auto& o) { c.PlaybackConfigurationVersion(o.OnSuccess(), o.OnError()); };
    const Sender configuration = [](auto& c, auto& o) { c.GetPlaybackConfiguration(o.OnSuccess(), o.OnError()); };
    const Sender signIn = [](auto& c, auto& o) {
        c.SignIn("user \"q\"", "pa\\ss", ObjectWithCode("shop-1"), o.OnSuccess(), o.OnError());
    };
    const Sender signUp = [](auto& c, auto& o) { c.SignUp("+7 1", "Омск", o.OnSuccess(), o.OnError()); };
    const QJsonObject object{{"code", "new-shop"}};

    QTest::newRow("version missing") << version << "/playback/version" << QJsonObject{{"success", true}}
                                     << "version";
    // A value of the wrong type is reported as a missing key: the text "7" is not converted to a
    // number.
    QTest::newRow("version as text") << version << "/playback/version"
                                     << QJsonObject{{"success", true}, {"version", "7"}} << "version";
    // Zero is a valid version. What counts is that the number is there, not that it differs from
    // zero.
    QTest::newRow("version 0") << version << "/playback/version"
                               << QJsonObject{{"success", true}, {"version", 0}} << "";
    QTest::newRow("configuration missing") << configuration << "/playback/configuration_v2"
                                           << QJsonObject{{"success", true}} << "configuration";
    QTest::newRow("configuration not an object") << configuration << "/playback/configuration_v2"
                                                 << QJsonObject{{"success", true}, {"configuration", QJsonArray()}}
                                                 << "configuration";
    // Read, it would be a configuration without days and tracks.
    QTest::newRow("configuration empty") << configuration << "/playback/configuration_v2"
                                         << QJsonObject{{"success", true}, {"configuration", QJsonObject()}}
                                         << "configuration.version";
    // Lists may be empty as long as their keys are present, unlike in the row before, where the
    // object has no keys at all.
    QTest::newRow("configuration whole and empty")
        << configuration << "/playback/configuration_v2"
        << QJsonObject{{"success", true},
                       {"configuration", QJsonObject{{"version", 1}, {"schedule", QJsonArray()},
                                                     {"playlists", QJsonArray()}, {"ads", QJsonArray()},
                                                     {"content", QJsonArray()}}}}
        << "";
    QTest::newRow("token missing") << signIn << "auth/sign_in" << QJsonObject{{"success", true}} << "token";
    // An empty token is treated like a missing one, since the reply would otherwise pass as a
    // sign-in.
    QTest::newRow("token empty") << signIn << "auth/sign_in" << QJsonObject{{"success", true}, {"token", ""}}
                                 << "token";
    QTest::newRow("token as number") << signIn << "auth/sign_in"
                                     << QJsonObject{{"success", true}, {"token", 12}} << "token";
    // Sign-up needs both the object and the token. This row and the next leave out one of them in
    // turn, and the error must name the one left out.
    QTest::newRow("sign-up without object") << signUp << "auth/sign_up"
                                            << QJsonObject{{"success", true}, {"token", "t"}} << "object";
    QTest::newRow("sign-up without token") << signUp << "auth/sign_up"
                                           << QJsonObject{{"success", true}, {"object", object}} << "token";
    QTest::newRow("sign-up complete") << signUp << "auth/sign_up"
                                      << QJsonObject{{"success", true}, {"object", object}, {"token", "t"}}
                                      << "";
}

// Sends the row's request against a fixed reply. A reply that says success but lacks its data must
// reach the error callback alone, without a success event before it.
void RepliesTest::successWithoutPayloadIsAnError()
{
    QFETCH(Sender, send);
    QFETCH(QString, path);
    QFETCH(QJsonObject, reply);
    QFETCH(QString, missingKey);
    service->SetFaults({{path, QJsonObject{{"json", reply}}}});
    ServerConnection connection(StandInServer(*service), ObjectWithCode("shop-1"), "tok-1");
    RequestOutcome outcome;
    send(connection, outcome);
    QTRY_VERIFY(outcome.Finished());
    // Rows without a missing key end here; there is no error object to look into below.
    if (missingKey.isEmpty()) {
        QCOMPARE(outcome.events, QStringList{"success"});
        return;
    }
    QCOMPARE(outcome.events, QStringList{"error"});
    QCOMPARE(ErrorClass(outcome.error), QString("JsonDeserializationError"));
    // A nested key is named by its path: for the empty configuration the text must contain
    // "configuration.version" in quotes.
    QCOMPARE(QString::fromStdString(outcome.error->message),
             "Response json doesn't containt \"" + missingKey + "\" key");
}

// With no server set there is nothing to wait for: the callbacks must have run by the time the
// call returns. The checks follow without a waiting macro, so an error delivered later through the
// event loop would fail the test.
void RepliesTest::connectionWithoutServerFailsAtOnce()
{
    ServerConnection connection;
    RequestOutcome signOut, businessTypes;
    connection.SignOut(signOut.OnSuccess(), signOut.OnError());
    connection.BusinessTypes(businessTypes.OnSuccess(), businessTypes.OnError());
    for (const RequestOutcome* outcome : {&signOut, &businessTypes}) {
        QCOMPARE(outcome->events, QStringList{"error"});
        QCOMPARE(ErrorClass(outcome->error), QString("NetworkError"));
        QCOMPARE(QString::fromStdString(outcome->error->message), QString::fromUtf8("Сервер не выбран"));
    }
    QVERIFY(!connection.GetServer());

    int unavailable = 0;
    // QFAIL returns only from the lambda, but it still records the failure for the test.
    connection.CheckServerAvailable([] { QFAIL("available without a server"); }, [&] { ++unavailable; });
    QCOMPARE(unavailable, 1);
    // Empty callbacks must be accepted here too; the line passes if the call simply returns.
    connection.CheckServerAvailable(nullptr, nullptr);
}

// Destroys a connection while its reply is still to come and checks that neither its callbacks nor
// its listener are called. A second request with the same delay serves as the clock.
void RepliesTest::replyAfterTheConnectionIsGoneCallsNothing()
{
    service->SetFaults({{"/sign_out", QJsonObject{{"delay_ms", 200}}}});
    // Both outcomes are declared before the connections and so outlive them. A late call would
    // then be recorded in gone instead of reaching a destroyed object.
    RequestOutcome gone, kept;
    auto connection = std::make_unique<ServerConnection>(StandInServer(*service), ObjectWithCode("shop-1"),
                                                         "tok-1");
    connection->SetUnathorizedErrorListener(&gone);
    connection->SignOut(gone.OnSuccess(), gone.OnError());
    // The service holds its reply back for 200 ms, so the connection is gone well before the
    // answer.
    connection.reset();

    ServerConnection later(StandInServer(*service), ObjectWithCode("shop-1"), "tok-1");
    later.SignOut(kept.OnSuccess(), kept.OnError());
    QTRY_VERIFY(kept.Finished());
    // Shows that the first request did reach the service. Without this the empty event list could
    // just mean that nothing was sent.
    QTRY_COMPARE(service->Requests().size(), size_t(2));
    // Leaves time for a reply that arrives after the second one, as the order of the two is not
    // fixed.
    QTest::qWait(100);
    QCOMPARE(gone.events, QStringList());
}

// Covers both outcomes with empty callbacks, a refusal for SignOut and ordinary replies for the
// others. Calling an empty std::function would throw, so the code must test each callback before
// using it.
void RepliesTest::emptyCallbacksAreSkipped()
{
    ServerConnection connection(StandInServer(*service), ObjectWithCode("shop-1"), "tok-1");
    service->SetFaults({{"/sign_out", QJsonObject{{"api_error", 403010}}}});
    connection.SignOut(nullptr, nullptr);
    connection.GetPlaybackConfiguration(nullptr, nullptr);
    connection.SignUp("+7 1", "Омск", nullptr, nullptr);
    // Fails at once for want of a server, so it adds nothing to the count of requests below.
    ServerConnection().SignOut(nullptr, nullptr);

    RequestOutcome last;
    connection.SendPlayerVersion("3.13", "Linux", "", last.OnSuccess(), last.OnError());
    QTRY_VERIFY(last.Finished());
    // Three requests with empty callbacks and the final SendPlayerVersion make 4.
    QTRY_COMPARE(service->Requests().size(), size_t(4));
    // Replies that are still on their way are handled while the connection exists; the test passes
    // if handling them does no harm.
    QTest::qWait(50);
}

// Sends one request that succeeds and one that fails with HTTP 500, since the network manager has
// to be released on both paths. A path that kept its manager would leave the count at 1.
void RepliesTest::everyRequestDropsItsManager()
{
    // Declared first so that the filter is in place before a request creates its manager.
    ManagerDeletions deletions;
    service->SetFaults({{"/player_version", QJsonObject{{"status", 500}}}});
    ServerConnection connection(StandInServer(*service), ObjectWithCode("shop-1"), "tok-1");
    RequestOutcome succeeded, failed;
    connection.SignOut(succeeded.OnSuccess(), succeeded.OnError());
    connection.SendPlayerVersion("3.13", "Linux", "", failed.OnSuccess(), failed.OnError());
    QTRY_VERIFY(succeeded.Finished() && failed.Finished());
    QCOMPARE(failed.events, QStringList{"error"});
    // The deletion is carried out by the event loop and may come after the callbacks, so the count
    // is waited for.
    QTRY_COMPARE(deletions.count, 2);
}

void RepliesTest::serverAvailabilityCheck_data()
{
    QTest::addColumn<QString>("baseUrl"); // empty: the stand-in
    QTest::addColumn<bool>("available");
    QTest::newRow("stand-in") << "" << true;
    // A port that refuses connections still counts as available, because its host is a numeric
    // address and resolves without a DNS query.
    QTest::newRow("refusing port") << RefusingBaseUrl() << true;
    QTest::newRow("host does not resolve") << "https://service.invalid/api/" << false;
}

// Only the host name is looked up; nothing is sent.
void RepliesTest::serverAvailabilityCheck()
{
    QFETCH(QString, baseUrl);
    QFETCH(bool, available);
    // The unavailable row is the one with the unresolvable host, so the network condition applies
    // to it alone.
    if (!available)
        SKIP_UNLESS_LOOPBACK_ONLY();
    Auth::Server server = StandInServer(*service);
    if (!baseUrl.isEmpty())
        server.url = baseUrl.toStdString();
    ServerConnection connection(server);
    int availableCalls = 0, unavailableCalls = 0;
    connection.CheckServerAvailable([&] { ++availableCalls; }, [&] { ++unavailableCalls; });
    // Waiting for the sum ends on either callback; a wrong one then fails at once in the next
    // check instead of running into the timeout.
    QTRY_COMPARE(availableCalls + unavailableCalls, 1);
    QCOMPARE(availableCalls, available ? 1 : 0);
    // Gives a second callback time to show up before the sum is compared again.
    QTest::qWait(50);
    QCOMPARE(availableCalls + unavailableCalls, 1);
    QCOMPARE(service->Requests().size(), size_t(0));
}

// Starts three checks before the first has answered. One that replaced or cancelled another would
// leave a count at 0 or raise one above 1.
void RepliesTest::overlappingAvailabilityChecks()
{
    SKIP_UNLESS_LOOPBACK_ONLY();
    Auth::Server server;
    server.url = "https://service.invalid/api/";
    ServerConnection connection(server);
    std::vector<int> calls(3, 0);
    // A false "available" adds 100 and the expected answer adds 1, so 101 would mean that both
    // callbacks of one check ran. The references stay valid because the vector is not resized.
    for (int& count : calls)
        connection.CheckServerAvailable([&count] { count += 100; }, [&count] { ++count; });
    // The extra parentheses keep the preprocessor from taking the commas in the braces as
    // separators of macro arguments.
    QTRY_COMPARE(calls, (std::vector<int>{1, 1, 1}));
    QTest::qWait(50);
    QCOMPARE(calls, (std::vector<int>{1, 1, 1}));
}
