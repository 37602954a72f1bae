/*
 * Fills a QML page with the current playback object's data and fetches a certificate address on
 * request. The constructor loads the document first, because the connections and the properties
 * find its children by name. A click shows the throbber and asks the environment for the address;
 * the reply ends in the system's browser or in the page's popup. The throbber's visibility in the
 * document doubles as the mark of a running request, so no member holds it.
 */
#include "ui/desktop/LicenseWidgetDesktop.h"

#include "core/data_types/Error.h"
#include "core/data_types/PlaybackObject.h"
#include "core/user_environment/UserEnvironment.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

namespace UI::Desktop {

LicenseWidgetDesktop::LicenseWidgetDesktop(QWidget* parent) : BaseWidgetDesktop(parent)
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/license/license_widget.qml"));
    ConnectSignals();
    DisplayObjectInfo();
}

void LicenseWidgetDesktop::ConnectSignals()
{
    ConnectQmlChild("certificateButton", SIGNAL(clicked()), this, SLOT(CertificateButtonClicked()));
}

// Runs once, from the constructor. Without a playback object it returns early and the document
// keeps the values it was loaded with.
void LicenseWidgetDesktop::DisplayObjectInfo()
{
    Core::UserEnvironment::GetSignedInEnvironment([this](std::shared_ptr<Core::UserEnvironment> environment) {
        const std::shared_ptr<Core::DataTypes::Auth::PlaybackObject> object = environment->CurrentPlaybackObject();
        if (!object)
            return;
        SetPropertyOfChild("objectView", "title", QString::fromStdString(object->name));
        SetPropertyOfChild("objectView", "body", QString::fromStdString(object->address));
        SetPropertyOfChild("objectCode", "body", QString::fromStdString(object->code));
        SetPropertyOfChild("organization", "body", QString::fromStdString(object->organization_name));
        SetPropertyOfChild("contract", "body", QString::fromStdString(object->contract_number));
        SetPropertyOfChild("address", "body", QString::fromStdString(object->address));
        // An empty image leaves the document's own picture in place instead of clearing it.
        if (!object->image.empty())
            SetPropertyOfChild("objectView", "image", QString::fromStdString(object->image));
    });
}

void LicenseWidgetDesktop::CertificateButtonClicked()
{
    // The preloader takes the clicks; a key press on the focused button would still come here.
    if (PreloaderShown())
        return;
    Core::UserEnvironment::GetSignedInEnvironment([this](std::shared_ptr<Core::UserEnvironment> environment) {
        // Shown before the request goes out, so that a reply that comes at once finds it there to
        // hide.
        ShowPreloader();
        // The page may be released before the reply: the shell drops its pages when the object changes.
        QPointer<LicenseWidgetDesktop> self(this);
        // Both callbacks have to hide the throbber: while it is visible, CertificateButtonClicked
        // returns at once and no new request can start.
        environment->LoadCertifcate(
            [self](std::string url) {
                if (!self)
                    return;
                self->HidePreloader();
                self->HandleCertificateUrl(std::move(url));
            },
            [self](std::shared_ptr<Core::DataTypes::Error> error) {
                if (!self)
                    return;
                self->HidePreloader();
                self->HandleError(std::move(error));
            });
    });
}

void LicenseWidgetDesktop::ShowPreloader()
{
    SetPropertyOfChild("fullScreenThrobber", "visible", true);
}

void LicenseWidgetDesktop::HidePreloader()
{
    SetPropertyOfChild("fullScreenThrobber", "visible", false);
}

bool LicenseWidgetDesktop::PreloaderShown()
{
    return GetPropertyOfChild("fullScreenThrobber", "visible").toBool();
}

void LicenseWidgetDesktop::HandleCertificateUrl(std::string url)
{
    // The address comes from the network: only a web address goes to the system, never a local
    // file, a script or another program's scheme.
    const QUrl address(QString::fromStdString(url), QUrl::TolerantMode);
    // QUrl stores the scheme in lower case, so "HTTPS" passes as well. An address without a scheme
    // gives an empty string here and is refused.
    const bool web = address.isValid() && (address.scheme() == "http" || address.scheme() == "https");
    // The short circuit keeps a refused address away from openUrl; a refusal and a failed opening
    // end in the same dialog.
    if (!web || !QDesktopServices::openUrl(address))
        ShowErrorDialog("Не удалось открыть сертификат");
}

void LicenseWidgetDesktop::HandleError(std::shared_ptr<Core::DataTypes::Error> error)
{
    if (error->IsNoCertificateError()) {
        ShowNoCertificateDialog();
        return;
    }
    ShowErrorDialog(error->message);
}

void LicenseWidgetDesktop::ShowNoCertificateDialog()
{
    // Filled through a reference, so the action has to run before GetSignedInEnvironment returns.
    // It stays empty when the server info is not available or lacks the phone or the email; the
    // popup then shows its header with no text below.
    std::string contacts;
    Core::UserEnvironment::GetSignedInEnvironment([&contacts](std::shared_ptr<Core::UserEnvironment> environment) {
        std::string email;
        std::string phone;
        std::string landingUrl;
        if (environment->GetServerInfo(email, phone, landingUrl) && !phone.empty() && !email.empty())
            contacts = "Свяжитесь с нами по телефону\n" + phone + "\n" + "Или по электронной почте " + email;
    });
    SetPropertyOfChild("fullScreenPopup", "headerText", "Сертификат не загружен");
    SetPropertyOfChild("fullScreenPopup", "contentText", QString::fromStdString(contacts));
    SetPropertyOfChild("fullScreenPopup", "visible", true);
}

void LicenseWidgetDesktop::ShowErrorDialog(std::string message)
{
    // The popup is shared with ShowNoCertificateDialog, so both texts are set anew each time, and
    // before it becomes visible.
    SetPropertyOfChild("fullScreenPopup", "headerText", "Ошибка");
    SetPropertyOfChild("fullScreenPopup", "contentText", QString::fromStdString(message));
    SetPropertyOfChild("fullScreenPopup", "visible", true);
}

} // namespace UI::Desktop
