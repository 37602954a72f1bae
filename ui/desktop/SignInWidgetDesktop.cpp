/*
 * Runs the sign-in screen as a chain of asynchronous requests. The server list is asked from the
 * API, or from local storage when that fails; either way it is displayed, its primary server is
 * chosen, and that server's connection is checked. Signing in then asks the chosen server for the
 * playback objects of the login and passes them, with the credentials, to the next screen. One
 * flag, raised and lowered together with the preloader, makes the button slots ignore clicks while
 * a request runs.
 */
#include "ui/desktop/SignInWidgetDesktop.h"

#include "core/user_environment/UserEnvironment.h"
#include "ui/desktop/ChooseObjectWidgetDesktop.h"
#include "ui/desktop/EnterRegistrationDataWidgetDesktop.h"
#include "ui/desktop/MainWindowDesktop.h"

#include <QCoreApplication>
#include <QPointer>

namespace UI::Desktop {

using Core::DataTypes::Auth::PlaybackObject;
using Core::DataTypes::Auth::Server;

SignInWidgetDesktop::SignInWidgetDesktop(QWidget* parent) : BaseWidgetDesktop(parent)
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/auth/sign_in_widget.qml"));
    ConnectSignals();
    DisplayAppVersion();
    // Comes last, since it raises the preloader and its answer fills the elements of the document
    // loaded above.
    LoadServersFromApi();
}

void SignInWidgetDesktop::ServersComboBoxClicked()
{
    if (requestRunning)
        return;
    SetPropertyOfChild("chooseServerPopup", "state", "open");
}

void SignInWidgetDesktop::SignInButtonClicked()
{
    // The flag is tested first: while the list is still loading no server is chosen, and the other
    // test would put up its error text too early.
    if (requestRunning || !CheckServerIsChosen())
        return;
    // The password goes as typed: blanks may belong to it.
    const QString login = SanitizeInput(GetPropertyOfChild("loginTextInput", "text").toString());
    const QString password = GetPropertyOfChild("passwordTextInput", "text").toString();
    if (login.isEmpty()) {
        SetPropertyOfChild("loginTextInput", "isError", true);
        DisplayErrorText("Введите логин");
        return;
    }
    // Trimming serves this test only: a password of three blanks is refused as empty, while " ab "
    // passes and is sent with both its blanks.
    if (SanitizeInput(password).isEmpty()) {
        SetPropertyOfChild("passwordTextInput", "isError", true);
        DisplayErrorText("Введите пароль");
        return;
    }
    ShowPreloader();
    SetPropertyOfChild("errorText", "visible", false);

    // A copy, so that the callback below has its own record whatever happens to the widget's list
    // before the answer comes.
    const Server server = *servers[size_t(currentServerIndex)];
    const std::string loginText = login.toStdString();
    const std::string passwordText = password.toStdString();
    // The pointer turns null when the widget is destroyed, so an answer that comes after that does
    // nothing.
    QPointer<SignInWidgetDesktop> self(this);
    Core::UserEnvironment::PlaybackObjects(
        server, loginText, passwordText,
        [self, server, loginText, passwordText](std::vector<std::shared_ptr<PlaybackObject>> objects) {
            if (!self)
                return;
            self->HidePreloader();
            // Emptied before the next screen covers this one, so that the password does not stay
            // in the field; the next screen gets the captured copies.
            self->ClearInputFieldsAndError();
            self->MoveToChooseObjectWidget(server, loginText, passwordText, objects);
        },
        [self](std::shared_ptr<Core::DataTypes::Error> error) {
            if (!self)
                return;
            self->HidePreloader();
            self->HandleError(error);
        });
}

void SignInWidgetDesktop::SignUpButtonClicked()
{
    if (requestRunning || !CheckServerIsChosen())
        return;
    const Server server = *servers[size_t(currentServerIndex)];
    // The chosen server goes along with the list, since the list alone does not tell which one was
    // chosen.
    MainWindowDesktop::PushWidget(new EnterRegistrationDataWidgetDesktop(servers, server));
}

void SignInWidgetDesktop::SupportButtonClicked()
{
    if (requestRunning)
        return;
    // On the desktop the number is read, not dialled.
    SetPropertyOfChild("supportPopup", "enablePhoneNumberButton", false);
    SetPropertyOfChild("supportPopup", "state", "open");
}

void SignInWidgetDesktop::ServerChangedFromPopup()
{
    if (requestRunning)
        return;
    SetPropertyOfChild("chooseServerPopup", "state", "close");
    // The index needs no test here: ServerChanged ignores one outside the list, and the popup is
    // closed by then in either case.
    ServerChanged(regionsModel.getSelectedIndex());
}

// Both the first choice after loading and a later one from the popup come through here. With three
// servers the indexes 0 to 2 are taken, while -1 or 3 leaves the earlier choice as it was.
// Choosing the same server again is not skipped, so the check runs once more.
void SignInWidgetDesktop::ServerChanged(int index)
{
    if (index < 0 || index >= int(servers.size()))
        return;
    currentServerIndex = index;
    // What the error line said was about the server chosen before.
    SetPropertyOfChild("errorText", "visible", false);
    regionsModel.setSelected(index, true);
    SetPropertyOfChild("chooseServerPopup", "model", QVariant::fromValue<QObject*>(&regionsModel));

    const Server& server = *servers[size_t(index)];
    // Without a phone number the support popup would have nothing to show, so the button that
    // opens it is hidden.
    SetPropertyOfChild("supportButton", "visible", !server.phone.empty());
    SetPropertyOfChild("supportPopup", "phoneNumber", QString::fromStdString(server.phone));
    SetPropertyOfChild("serversComboBox", "text", QString::fromStdString(server.name));

    // A server whose https address does not answer keeps it: falling back to plain http would
    // send the password in clear. The user may choose the server again to check once more.
    ShowPreloader();
    QPointer<SignInWidgetDesktop> self(this);
    // Each of the three outcomes has to lower the preloader, or the screen would go on ignoring
    // clicks. Only the last one reports an error, and even then the server stays chosen, so
    // signing in can still be tried.
    Core::UserEnvironment::CheckServerIsHttpsAndAvailable(
        server,
        [self] {
            if (self)
                self->HidePreloader();
        },
        [self] {
            if (self)
                self->HidePreloader();
        },
        [self] {
            if (!self)
                return;
            self->HidePreloader();
            self->DisplayErrorText("Отсутствует связь с сервером");
        });
}

void SignInWidgetDesktop::ConnectSignals()
{
    ConnectQmlChild("signInButton", SIGNAL(clicked()), this, SLOT(SignInButtonClicked()));
    ConnectQmlChild("signUpButton", SIGNAL(clicked()), this, SLOT(SignUpButtonClicked()));
    ConnectQmlChild("supportButton", SIGNAL(clicked()), this, SLOT(SupportButtonClicked()));
    ConnectQmlChild("serversComboBox", SIGNAL(clicked()), this, SLOT(ServersComboBoxClicked()));
    ConnectQmlChild("chooseServerPopup", SIGNAL(serverChanged()), this, SLOT(ServerChangedFromPopup()));
}

void SignInWidgetDesktop::DisplayAppVersion()
{
    SetPropertyOfChild("version", "text", "Версия " + QCoreApplication::applicationVersion());
}

void SignInWidgetDesktop::LoadServersFromApi()
{
    ShowPreloader();
    QPointer<SignInWidgetDesktop> self(this);
    Core::UserEnvironment::ServersFromApi(
        [self](std::vector<std::shared_ptr<Server>> list) {
            if (!self)
                return;
            // Must come before DisplayServers, which raises the preloader again for the connection
            // check; in the reverse order the flag would drop while that check still runs.
            self->HidePreloader();
            self->DisplayServers(list);
        },
        [self](std::shared_ptr<Core::DataTypes::Error>) {
            if (!self)
                return;
            // The API's error is not shown, because the stored list may still serve.
            self->HidePreloader();
            self->LoadServersFromLocalStorage();
        },
        false, false);
}

// Reached only when the API gave no list. The stored one takes the same way through
// DisplayServers, so its primary server is chosen and checked alike.
void SignInWidgetDesktop::LoadServersFromLocalStorage()
{
    Core::UserEnvironment::Servers([this](std::vector<std::shared_ptr<Server>> list) { DisplayServers(list); },
                                   [this](std::shared_ptr<Core::DataTypes::Error> error) { HandleError(error); });
}

void SignInWidgetDesktop::DisplayServers(std::vector<std::shared_ptr<Server>> list)
{
    servers = std::move(list);
    // On an empty list currentServerIndex is left alone; at the first load it is still -1, which
    // CheckServerIsChosen then turns into a refusal to sign in or register.
    if (servers.empty()) {
        DisplayErrorText("Сервера не загружены");
        return;
    }
    regionsModel.loadRegions(servers);
    // The popup gets a pointer to the widget's own member, not a copy, so later changes to the
    // selection are made on the object it shows.
    SetPropertyOfChild("chooseServerPopup", "model", QVariant::fromValue<QObject*>(&regionsModel));
    // The first server marked primary wins: if the second and third of three are marked, index 1
    // is chosen. If none is marked, index 0 stays.
    int primary = 0;
    for (size_t i = 0; i < servers.size(); ++i) {
        if (servers[i]->is_primary) {
            primary = int(i);
            break;
        }
    }
    ServerChanged(primary);
}

void SignInWidgetDesktop::ShowPreloader()
{
    // A flag and not a counter: a single HidePreloader ends the state however often this was
    // called, so requests must follow one another and not overlap.
    requestRunning = true;
    SetPropertyOfChild("fullThrobberRectangle", "visible", true);
}

void SignInWidgetDesktop::HidePreloader()
{
    requestRunning = false;
    SetPropertyOfChild("fullThrobberRectangle", "visible", false);
}

void SignInWidgetDesktop::DisplayErrorText(std::string text)
{
    SetPropertyOfChild("errorText", "text", QString::fromStdString(text));
    SetPropertyOfChild("errorText", "visible", true);
}

void SignInWidgetDesktop::HandleError(std::shared_ptr<Core::DataTypes::Error> error)
{
    // The error must not be null, as its message is read at once. Both fields are marked whatever
    // the error was.
    DisplayErrorText(error->message);
    SetPropertyOfChild("loginTextInput", "isError", true);
    SetPropertyOfChild("passwordTextInput", "isError", true);
}

void SignInWidgetDesktop::ClearInputFieldsAndError()
{
    SetPropertyOfChild("loginTextInput", "text", QString());
    SetPropertyOfChild("passwordTextInput", "text", QString());
    SetPropertyOfChild("errorText", "text", QString());
    SetPropertyOfChild("errorText", "visible", false);
}

// Blanks around a login are slips of the hand; inside it they belong to it.
QString SignInWidgetDesktop::SanitizeInput(QString text)
{
    return text.trimmed();
}

void SignInWidgetDesktop::MoveToChooseObjectWidget(const Server& server, std::string login, std::string password,
                                                   std::vector<std::shared_ptr<PlaybackObject>> objects)
{
    MainWindowDesktop::PushWidget(
        new ChooseObjectWidgetDesktop(server, std::move(login), std::move(password), std::move(objects)));
}

bool SignInWidgetDesktop::CheckServerIsChosen()
{
    // Callers index the list right after this test without one of their own. The lower bound
    // matters as much as the upper, since -1 cast to size_t would become a huge index.
    if (currentServerIndex >= 0 && currentServerIndex < int(servers.size()))
        return true;
    DisplayErrorText("Сервера не загружены");
    return false;
}

} // namespace UI::Desktop
