/*
 * Shows an error dialog with a single button, which clears the stored user environment, if there
 * is one, and takes the user back to the intro. The subtitle is either given by the creator or
 * built from the support phone of the signed-in server.
 */
#include "ui/desktop/UnauthErrorWidgetDesktop.h"

#include "core/user_environment/UserEnvironment.h"
#include "ui/desktop/MainWindowDesktop.h"

#include <string>

namespace UI::Desktop {

UnauthErrorWidgetDesktop::UnauthErrorWidgetDesktop(QString header, QString subtitle, QWidget* parent)
    : BaseWidgetDesktop(parent), header(std::move(header)), subtitle(std::move(subtitle))
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/unauth_error_widget.qml"));
    SetupText();
    ConnectSignals();
}

// ContactUsText runs before the object's base and members exist, so it must not use them. A string
// literal as second argument would also land here, since a pointer converts to bool sooner than to
// QString.
UnauthErrorWidgetDesktop::UnauthErrorWidgetDesktop(QString header, bool withContacts, QWidget* parent)
    : UnauthErrorWidgetDesktop(std::move(header), withContacts ? ContactUsText() : QString(), parent)
{
}

QString UnauthErrorWidgetDesktop::ContactUsText()
{
    QString text;
    // The lambda writes to the local text by reference, so it has to run before this call returns.
    // Without an environment or a phone the text stays empty.
    Core::UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<Core::UserEnvironment> environment) {
        std::string email;
        std::string phone;
        std::string landingUrl;
        if (environment->GetServerInfo(email, phone, landingUrl) && !phone.empty())
            text = "Свяжитесь с нами по номеру " + QString::fromStdString(phone);
    });
    return text;
}

// The sign-in screen comes also when the user environment is gone already: nothing is left to
// do on this dialog then.
void UnauthErrorWidgetDesktop::OkButtonClicked()
{
    Core::UserEnvironment::GetSignedInEnvironment([](std::shared_ptr<Core::UserEnvironment> environment) {
        environment->ClearStoredEnvironmentWithoutSigningOut();
    });
    MainWindowDesktop::PopAllWidgetsAndShowIntro();
}

void UnauthErrorWidgetDesktop::SetupText()
{
    SetPropertyOfChild("headerText", "text", header);
    SetPropertyOfChild("subtitleText", "text", subtitle);
}

void UnauthErrorWidgetDesktop::ConnectSignals()
{
    ConnectQmlChild("okButton", SIGNAL(clicked()), this, SLOT(OkButtonClicked()));
}

} // namespace UI::Desktop
