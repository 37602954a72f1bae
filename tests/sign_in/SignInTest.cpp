#include "core/database/DbManager.h"
#include "core/user_environment/UserEnvironment.h"
#include "support/Accounts.h"
#include "support/AccountsFixture.h"
#include "support/AppLog.h"
#include "support/DamagedDataBase.h"
#include "support/Outcome.h"
#include "support/PlayReports.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QtTest>

#include <memory>
#include <vector>

using Core::UserEnvironment;
using Core::DataBase::DbManager;
using Core::DataTypes::Auth::PlaybackObject;
using Core::DataTypes::Auth::Server;
using namespace TestSupport;

namespace {

// Collects the output arguments of SavedAuthData, so that a test can read the stored sign-in in
// one call and compare single fields.
struct SavedSignIn {
    PlaybackObject object;
    Server server;
    std::string login;
    std::string password;
    std::string token;
};

// False means that no sign-in could be read, which playbackObjectsOfTheAccount expects after
// merely listing objects.
bool ReadSaved(SavedSignIn& saved)
{
    return DbManager::GetInstance()->SavedAuthData(saved.object, saved.server, saved.login, saved.password,
                                                   saved.token);
}

// A body that is not a JSON object gives an empty object, whose values read as empty strings.
QJsonObject JsonBody(const StandInService::Request& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Decodes percent sequences completely, so "%2B7%20900" is compared as "+7 900".
QString FormValue(const StandInService::Request& request, const QString& key)
{
    return QUrlQuery(QString::fromUtf8(request.body)).queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

class SignInTest : public AccountsFixture {
    Q_OBJECT

private slots:
    void playbackObjectsOfTheAccount()
    {
        Outcome outcome;
        UserEnvironment::PlaybackObjectList objects;
        UserEnvironment::PlaybackObjects(
            StandInServer(*service), kLogin, kPassword,
            [&](UserEnvironment::PlaybackObjectList received) {
                // The list is copied out of the callback, because the checks run after the
                // callback has returned.
                objects = received;
                outcome.events << "success";
            },
            outcome.OnError());
        QTRY_VERIFY(outcome.Finished());
        QCOMPARE(outcome.events, QStringList{"success"});
        QCOMPARE(int(objects.size()), 2);
        // The order matters too: the account's objects must arrive in the order in which the
        // service holds them.
        QCOMPARE(objects[0]->code, StandInObject().code);
        QCOMPARE(objects[1]->code, SecondObject().code);
        QCOMPARE(objects[1]->name, SecondObject().name);
        QCOMPARE(objects[1]->address, SecondObject().address);

        QCOMPARE(RequestLog(*service), QStringList{"POST auth/objects"});
        const QJsonObject body = JsonBody(service->Requests()[0]);
        QCOMPARE(body["login"].toString(), QString::fromStdString(kLogin));
        QCOMPARE(body["password"].toString(), QString::fromStdString(kPassword));
        SavedSignIn saved;
        // Listing the objects checks login and password but signs nobody in, so nothing may be
        // stored.
        QVERIFY(!ReadSaved(saved));
    }

    // An earlier sign-in and its unsent play reports and configuration are gone afterwards.
    void signIn()
    {
        // The earlier account differs in object, login, password and token, so any value left over
        // from it would show in the comparisons below.
        QVERIFY(DbManager::GetInstance()->SaveAuthData(SecondObject(), StandInServer(*service), "earlier", "old",
                                                       kSecondToken));
        QVERIFY(DbManager::GetInstance()->SaveReport(MakeReport(1)));
        QVERIFY(DbManager::GetInstance()->SavePlaybackConfiguration({}));

        Outcome outcome;
        std::shared_ptr<UserEnvironment> created;
        UserEnvironment::CreateAndStoreEnvironment(
            StandInServer(*service), StandInObject(), kLogin, kPassword,
            [&](std::shared_ptr<UserEnvironment> environment) {
                created = environment;
                outcome.events << "success";
            },
            outcome.OnError());
        QTRY_VERIFY(outcome.Finished());
        QCOMPARE(outcome.events, QStringList{"success"});
        QVERIFY(created);
        std::shared_ptr<UserEnvironment> current;
        // The comparison in the next line needs the callback to run within this call. It must
        // deliver the very environment that the sign-in handed over, not an equal one.
        UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment> environment) { current = environment; });
        QCOMPARE(current, created);

        SavedSignIn saved;
        QVERIFY(ReadSaved(saved));
        QCOMPARE(saved.object.code, StandInObject().code);
        QCOMPARE(saved.object.name, StandInObject().name);
        QCOMPARE(saved.server.url, StandInServer(*service).url);
        QCOMPARE(saved.login, kLogin);
        QCOMPARE(saved.password, kPassword);
        QCOMPARE(saved.token, kStandInToken);
        Core::DataTypes::Playback::PlaybackConfiguration configuration;
        // A configuration was saved at the start of the test; failing to read one now shows that
        // the sign-in removed it.
        QVERIFY(!DbManager::GetInstance()->SavedPlaybackConfiguration(configuration));

        // The new environment announces itself with the new token; the lost report is not sent.
        QTRY_COMPARE(int(service->RequestsTo("/player_version").size()), 1);
        QCOMPARE(service->RequestsTo("/player_version")[0].Header("token"), QByteArray::fromStdString(kStandInToken));
        // Gives a leftover report time to be sent before the complete log is compared.
        QTest::qWait(200);
        QCOMPARE(RequestLog(*service), (QStringList{"POST auth/sign_in", "POST shop-1/player_version"}));
        QVERIFY(StoredReports().empty());
        const QJsonObject body = JsonBody(service->Requests()[0]);
        QCOMPARE(body["code"].toString(), QString::fromStdString(kStandInObjectCode));
        QCOMPARE(body["password"].toString(), QString::fromStdString(kPassword));
    }

    void signInReplacesTheCurrentEnvironment()
    {
        // A weak pointer watches the first environment without keeping it alive. With a shared one
        // the test itself would prevent the destruction it wants to see.
        std::weak_ptr<UserEnvironment> first;
        // No error callback is given; a failed sign-in shows as a timeout of the wait below.
        UserEnvironment::CreateAndStoreEnvironment(
            StandInServer(*service), StandInObject(), kLogin, kPassword,
            [&](std::shared_ptr<UserEnvironment> environment) { first = environment; }, {});
        QTRY_VERIFY(!first.expired());

        std::shared_ptr<UserEnvironment> second;
        UserEnvironment::CreateAndStoreEnvironment(
            StandInServer(*service), SecondObject(), kLogin, kPassword,
            [&](std::shared_ptr<UserEnvironment> environment) { second = environment; }, {});
        QTRY_VERIFY(second);
        // By the time the second sign-in reports success, the first environment must have no owner
        // left.
        QVERIFY(first.expired());
        QCOMPARE(second->CurrentPlaybackObject()->code, SecondObject().code);
    }

    // Nothing local changes, and no user environment is made.
    void signInRefused_data()
    {
        // Three rows are refused by the running service, for the password, the account or the
        // object. In the last row nobody answers, and the message has to come from the player's
        // side.
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("objectCode");
        QTest::addColumn<bool>("refusingServer");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << "login" << "wrong" << "shop-1" << false
                                        << QString::fromUtf8("Неправильный логин или пароль");
        QTest::newRow("blocked account") << "blocked" << "password" << "shop-1" << false
                                         << QString::fromUtf8("Аккаунт заблокирован");
        QTest::newRow("object of another account") << "login" << "password" << "shop-3" << false
                                                   << QString::fromUtf8("Объект воспроизведения не найден");
        QTest::newRow("no connection") << "login" << "password" << "shop-1" << true
                                       << QString::fromUtf8("Отсутствует связь с сервером");
    }

    void signInRefused()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, objectCode);
        QFETCH(bool, refusingServer);
        QFETCH(QString, message);
        // An existing sign-in is saved first, so that the test can tell "left alone" from "never
        // written".
        QVERIFY(DbManager::GetInstance()->SaveAuthData(SecondObject(), StandInServer(*service), "earlier", "old",
                                                       kSecondToken));
        PlaybackObject object = StandInObject();
        // Only the code is replaced, so the remaining fields stay those of a valid object.
        object.code = objectCode.toStdString();

        Outcome outcome;
        UserEnvironment::CreateAndStoreEnvironment(refusingServer ? RefusingServer() : StandInServer(*service), object,
                                                   login.toStdString(), password.toStdString(), outcome.OnSuccess(),
                                                   outcome.OnError());
        QTRY_VERIFY(outcome.Finished());
        // Waits beyond the first event, so that a second callback or a late announcement would
        // still be noticed.
        QTest::qWait(200);
        QCOMPARE(outcome.events, QStringList{"error"});
        QCOMPARE(outcome.ErrorMessage(), message);

        SavedSignIn saved;
        QVERIFY(ReadSaved(saved));
        QCOMPARE(saved.object.code, SecondObject().code);
        QCOMPARE(saved.login, std::string("earlier"));
        // A new environment would announce itself with this request, so its absence shows that
        // none was made.
        QVERIFY(service->RequestsTo("/player_version").empty());
    }

    void registration()
    {
        // Registration takes two separate calls. The first returns the confirmation code to the
        // caller, and the second sends only phone and city.
        Outcome sent;
        std::string code;
        UserEnvironment::SendConfirmationCode(
            StandInServer(*service), "+7 900 000-00-01",
            [&](std::string received) {
                code = received;
                sent.events << "success";
            },
            sent.OnError());
        QTRY_VERIFY(sent.Finished());
        QCOMPARE(sent.events, QStringList{"success"});
        QCOMPARE(code, kConfirmationCode);
        const auto codeRequest = service->RequestsTo("/auth/send_confirmation_code");
        QCOMPARE(int(codeRequest.size()), 1);
        QCOMPARE(FormValue(codeRequest[0], "phone"), QString("+7 900 000-00-01"));

        Outcome registered;
        std::shared_ptr<UserEnvironment> created;
        // This overload takes server, phone and city and registers; the one that signs in takes
        // server, object, login and password.
        UserEnvironment::CreateAndStoreEnvironment(
            StandInServer(*service), "+7 900 000-00-01", QString::fromUtf8("Москва").toStdString(),
            [&](std::shared_ptr<UserEnvironment> environment) {
                created = environment;
                registered.events << "success";
            },
            registered.OnError());
        QTRY_VERIFY(registered.Finished());
        QCOMPARE(registered.events, QStringList{"success"});
        const auto signUp = service->RequestsTo("/auth/sign_up");
        QCOMPARE(int(signUp.size()), 1);
        QCOMPARE(FormValue(signUp[0], "phone"), QString("+7 900 000-00-01"));
        QCOMPARE(FormValue(signUp[0], "city"), QString::fromUtf8("Москва"));

        SavedSignIn saved;
        QVERIFY(ReadSaved(saved));
        QCOMPARE(saved.object.code, kRegisteredCode);
        QCOMPARE(saved.object.id, 9);
        // A registered player has no login or password. The token and the object given by the
        // service are all that is stored to identify it.
        QCOMPARE(saved.login, std::string());
        QCOMPARE(saved.password, std::string());
        QCOMPARE(saved.token, kRegisteredToken);
        QTRY_COMPARE(int(service->RequestsTo("/shop-3/player_version").size()), 1);

        // The environment keeps the empty login and password it was made with.
        Outcome objects;
        // Called on the environment itself, which supplies its own login and password, so the
        // request body reveals what it holds.
        created->PlaybackObjects(objects.OnSuccess(), objects.OnError());
        QTRY_VERIFY(objects.Finished());
        const QJsonObject body = JsonBody(service->RequestsTo("/auth/objects").at(0));
        QCOMPARE(body["login"].toString(), QString(""));
        QCOMPARE(body["password"].toString(), QString(""));

        QTest::qWait(200);
        // The confirmation code must not reach the log. The entries are joined so that one search
        // covers them all, after a pause for late ones.
        QVERIFY(!LogEntries().join('\n').contains(QString::fromStdString(kConfirmationCode)));
    }

    void registrationOfAKnownPhone()
    {
        Outcome outcome;
        // The login of the existing account is passed as the phone, which the service must refuse
        // as already taken.
        UserEnvironment::CreateAndStoreEnvironment(StandInServer(*service), kLogin, "Москва", outcome.OnSuccess(),
                                                   outcome.OnError());
        QTRY_VERIFY(outcome.Finished());
        QCOMPARE(outcome.events, QStringList{"error"});
        QCOMPARE(outcome.ErrorMessage(), QString::fromUtf8("Пользователь с таким номером уже существует"));
        QVERIFY(!UserEnvironment::UserIsSignedIn());
    }

    // The code is sent again before the first answer: each request answers its own caller once.
    void confirmationCodeSentTwice()
    {
        // With "times" at 1 the delay hits the first request only, so the second one is answered
        // earlier.
        service->SetFaults({{"send_confirmation_code", QJsonObject{{"delay_ms", 300}, {"times", 1}}}});
        QStringList answers;
        // Each callback keeps its own copy of the name but writes into the shared list, so the
        // entries tell which caller was answered and in what order.
        const auto answer = [&](const QString& name) {
            return [&answers, name](std::string code) { answers << name + ":" + QString::fromStdString(code); };
        };
        UserEnvironment::SendConfirmationCode(StandInServer(*service), "1", answer("first"), {});
        // The second request may go out only when the first has arrived; otherwise it could take
        // the delay itself.
        QTRY_COMPARE(int(service->Requests().size()), 1);
        UserEnvironment::SendConfirmationCode(StandInServer(*service), "1", answer("second"), {});
        QTRY_COMPARE(answers.size(), 2);
        // Leaves time for a surplus answer, which would make the list longer than the two expected
        // entries.
        QTest::qWait(200);
        const QString code = QString::fromStdString(kConfirmationCode);
        // The first answer is held for 300 ms, so the second comes before it. Each name still
        // appears once, with the code meant for it.
        QCOMPARE(answers, (QStringList{"second:" + code, "first:" + code}));
    }

    void registrationLists()
    {
        std::vector<std::shared_ptr<Core::DataTypes::Auth::BusinessType>> businessTypes;
        std::vector<std::shared_ptr<Core::DataTypes::Auth::MusicStyle>> musicStyles;
        UserEnvironment::BusinessTypes(StandInServer(*service), [&](auto received) { businessTypes = received; }, {});
        UserEnvironment::MusicStyles(StandInServer(*service), [&](auto received) { musicStyles = received; }, {});
        // Without error callbacks a failure leaves the lists empty, and these waits time out.
        QTRY_COMPARE(int(businessTypes.size()), 1);
        QTRY_COMPARE(int(musicStyles.size()), 2);
        QCOMPARE(businessTypes[0]->id, 4);
        QCOMPARE(musicStyles[1]->name, std::string("Поп"));

        Outcome refused;
        UserEnvironment::MusicStyles(RefusingServer(), refused.OnSuccess(), refused.OnError());
        // Waits for the whole list of events, so an unexpected success would fail here as well.
        QTRY_COMPARE(refused.events, QStringList{"error"});
        QCOMPARE(refused.ErrorMessage(), QString::fromUtf8("Отсутствует связь с сервером"));
    }

    void suitableCities()
    {
        // An empty search returns nothing rather than the whole list of cities.
        QVERIFY(UserEnvironment::SuitableCities("").empty());
        // Part of the name in mixed case is enough: "мОсК" has to find "Москва".
        const auto cities = UserEnvironment::SuitableCities(QString::fromUtf8("мОсК").toStdString());
        QVERIFY(std::find(cities.begin(), cities.end(), std::string("Москва")) != cities.end());
    }

    // The damaged file is moved aside, and the sign-in gets an empty database.
    void signInAfterADamagedDataBase_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("garbage bytes") << "garbage bytes";
        QTest::newRow("cut short") << "cut short";
    }

    void signInAfterADamagedDataBase()
    {
        QFETCH(QString, file);
        QVERIFY(WriteDataBaseFile(file));
        // Cleared after the damaged file has been written, so that the later count holds only
        // entries caused by the sign-in.
        ClearLog();

        Outcome outcome;
        UserEnvironment::CreateAndStoreEnvironment(StandInServer(*service), StandInObject(), kLogin, kPassword,
                                                   outcome.OnSuccess(), outcome.OnError());
        QTRY_VERIFY(outcome.Finished());
        QCOMPARE(outcome.events, QStringList{"success"});
        QVERIFY(UserEnvironment::UserIsSignedIn());
        SavedSignIn saved;
        // Reading the sign-in back shows that the new database works, beyond the success that was
        // reported.
        QVERIFY(ReadSaved(saved));
        QCOMPARE(saved.object.code, StandInObject().code);
        QCOMPARE(saved.token, kStandInToken);
        // The call returns how many copies it removed. One means that the damaged file was kept
        // aside exactly once, matching the single log entry checked next.
        QCOMPARE(RemoveDamagedCopies(), 1);
        const QStringList moved = LogEntries().filter(QString::fromUtf8(kDamagedFileMovedAside));
        QCOMPARE(moved.size(), 1);
    }

    // The server has accepted the user, but the database cannot be written.
    void unwritableDatabase_data()
    {
        QTest::addColumn<bool>("registering");
        QTest::newRow("sign-in") << false;
        QTest::newRow("registration") << true;
    }

    void unwritableDatabase()
    {
        QFETCH(bool, registering);
        // A directory under the database's path makes it impossible to open a file there. The file
        // has to go first, since mkdir fails when the name is taken.
        QVERIFY(QFile::remove(DataBasePath()));
        QVERIFY(QDir().mkdir(DataBasePath()));
        Outcome outcome;
        if (registering)
            UserEnvironment::CreateAndStoreEnvironment(StandInServer(*service), "+7 900 000-00-02", "Москва",
                                                       outcome.OnSuccess(), outcome.OnError());
        else
            UserEnvironment::CreateAndStoreEnvironment(StandInServer(*service), StandInObject(), kLogin, kPassword,
                                                       outcome.OnSuccess(), outcome.OnError());
        QTRY_VERIFY(outcome.Finished());
        // Read while the database is still blocked, but compared only after the directory is gone.
        const bool signedIn = UserEnvironment::UserIsSignedIn();
        // Removed before the comparisons, because a failing one leaves the function at once and
        // the directory would remain for the following tests. Only an empty directory can be
        // removed, so this also shows that nothing was written into it.
        QVERIFY(QDir().rmdir(DataBasePath()));
        QCOMPARE(outcome.events, QStringList{"error"});
        QCOMPARE(outcome.ErrorMessage(), QString::fromUtf8("Ошибка чтения/записи базы данных"));
        QVERIFY(!signedIn);
        // Only the sign-in or registration itself was sent; an announcement would mean that an
        // environment had been made despite the error.
        QCOMPARE(int(service->Requests().size()), 1);
    }
};

int main(int argc, char** argv)
{
    // The application object must exist before the tests run, because their waits depend on its
    // event handling. No screen is shown, so the core class without a GUI is enough.
    QCoreApplication app(argc, argv);
    app.setApplicationVersion("3.13");
    SignInTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SignInTest.moc"
