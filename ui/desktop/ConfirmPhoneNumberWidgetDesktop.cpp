/*
 * Compares the code the user types with the one held in the screen and, on a match, creates the
 * user environment for the phone and city and moves on to the business types. A match is noticed
 * while typing or when the proceed button is clicked. A countdown separates requests for a new
 * code, and each new code replaces the old one and restarts it. Two throbbers mark the two kinds
 * of request: fullscreenThrobber for creating the environment and throbberRectangle for sending a
 * code.
 */
#include "ui/desktop/ConfirmPhoneNumberWidgetDesktop.h"

#include "core/user_environment/UserEnvironment.h"
#include "core/utilities/LocalTimeHelper.h"
#include "ui/desktop/ChooseBusinessTypeWidgetDesktop.h"
#include "ui/desktop/MainWindowDesktop.h"

#include <QPointer>

namespace UI::Desktop {

ConfirmPhoneNumberWidgetDesktop::ConfirmPhoneNumberWidgetDesktop(Core::DataTypes::Auth::Server server,
                                                                 std::string city, std::string phone,
                                                                 std::string code, QWidget* parent)
    : BaseWidgetDesktop(parent), server(std::move(server)), city(std::move(city)), phone(std::move(phone)),
      code(std::move(code))
{
    // The document comes first because the later calls look up its objects; the timer is started
    // last, after its timeout has been connected.
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/auth/sign_up_confirm_phone_widget.qml"));
    ConnectSignals();
    DisplayPhoneNumber();
    StartSendAgainTimer();
}

void ConfirmPhoneNumberWidgetDesktop::ConnectSignals()
{
    ConnectQmlChild("backButton", SIGNAL(clicked()), this, SLOT(BackButtonClicked()));
    // Changing the number means returning to the previous screen, so this button shares the back
    // button's slot.
    ConnectQmlChild("changeNumberButton", SIGNAL(clicked()), this, SLOT(BackButtonClicked()));
    ConnectQmlChild("codeInput", SIGNAL(codeChanged(QString)), this, SLOT(CodeChanged(QString)));
    ConnectQmlChild("proceedButton", SIGNAL(clicked()), this, SLOT(ProceedButtonClicked()));
    ConnectQmlChild("sendAgainButton", SIGNAL(clicked()), this, SLOT(SendAgainButtonClicked()));
    connect(&resendTimer, &QTimer::timeout, this, &ConfirmPhoneNumberWidgetDesktop::HandleSendAgainTimerFired);
}

void ConfirmPhoneNumberWidgetDesktop::DisplayPhoneNumber()
{
    SetPropertyOfChild("phoneNumberText", "text", "Отправлен на телефон " + QString::fromStdString(phone));
}

void ConfirmPhoneNumberWidgetDesktop::StartSendAgainTimer()
{
    // Shows the full delay at once and hides the button, instead of leaving the old look until the
    // first tick.
    RefreshSendAgainButton(0);
    countdownStart = Core::Utilities::LocalTimeHelper::GetDeviceLocalTimeStamp();
    resendTimer.setSingleShot(false);
    // Ticking twice a second keeps the displayed seconds close to the clock even when a tick comes
    // late.
    resendTimer.setInterval(500);
    resendTimer.start();
}

void ConfirmPhoneNumberWidgetDesktop::HandleSendAgainTimerFired()
{
    // The time is measured from the stored start, not by counting ticks, so delayed or lost ticks
    // do not stretch the countdown.
    const long elapsed = Core::Utilities::LocalTimeHelper::GetDeviceLocalTimeStamp() - countdownStart;
    // Stopping before the refresh is fine: this last call still receives the elapsed time and
    // swaps the text for the button.
    if (elapsed >= resendDelay)
        resendTimer.stop();
    RefreshSendAgainButton(elapsed);
}

// Shows either the countdown or the button, never both. After 10 seconds the text gives
// resendDelay minus 10; once elapsed reaches resendDelay the button appears, so the text never
// counts down to zero.
void ConfirmPhoneNumberWidgetDesktop::RefreshSendAgainButton(long elapsedSeconds)
{
    if (elapsedSeconds >= resendDelay) {
        SetPropertyOfChild("sendAgainText", "visible", false);
        SetPropertyOfChild("sendAgainButton", "visible", true);
        return;
    }
    SetPropertyOfChild("sendAgainText", "text",
                       QString("Запросить повторно через %1 секунд").arg(resendDelay - elapsedSeconds));
    SetPropertyOfChild("sendAgainText", "visible", true);
    SetPropertyOfChild("sendAgainButton", "visible", false);
}

void ConfirmPhoneNumberWidgetDesktop::BackButtonClicked()
{
    if (RequestRunning())
        return;
    // The countdown has no purpose once the screen is left, so no further tick should update it.
    resendTimer.stop();
    MainWindowDesktop::PopCurrentWidget();
}

// The code of the last reply is the one that counts, also while a new one is on its way.
void ConfirmPhoneNumberWidgetDesktop::CodeChanged(QString typed)
{
    // Once a match has started creating the environment, further edits must not start it a second
    // time.
    if (GetPropertyOfChild("fullscreenThrobber", "visible").toBool())
        return;
    // A mismatch is passed over in silence here, since a half-typed code is normal;
    // ProceedButtonClicked is where a wrong code is reported.
    if (typed.toStdString() == code)
        HandleUserConfirmedPhoneNumber();
}

void ConfirmPhoneNumberWidgetDesktop::ProceedButtonClicked()
{
    if (RequestRunning())
        return;
    const QString typed = GetPropertyOfChild("codeInput", "text").toString();
    // An empty field gets its own message and is handled before the comparison; both failures also
    // mark the input as wrong.
    if (typed.isEmpty()) {
        DisplayError("Введите код подтверждения");
        SetPropertyOfChild("codeInput", "isError", true);
        return;
    }
    if (typed.toStdString() != code) {
        DisplayError("Неправильный код");
        SetPropertyOfChild("codeInput", "isError", true);
        return;
    }
    HandleUserConfirmedPhoneNumber();
}

// Reached from CodeChanged and ProceedButtonClicked. The throbber is shown before the request,
// because its visibility is what keeps either of them from getting here again while the request
// runs.
void ConfirmPhoneNumberWidgetDesktop::HandleUserConfirmedPhoneNumber()
{
    SetPropertyOfChild("codeInput", "isSuccess", true);
    SetPropertyOfChild("fullscreenThrobber", "visible", true);
    // Guards against a reply that arrives after the screen has been deleted; the callbacks check
    // it before using any member.
    QPointer<ConfirmPhoneNumberWidgetDesktop> screen(this);
    Core::UserEnvironment::CreateAndStoreEnvironment(
        server, phone, city,
        [screen](std::shared_ptr<Core::UserEnvironment>) {
            if (!screen)
                return;
            screen->SetPropertyOfChild("fullscreenThrobber", "visible", false);
            // The new screen receives copies of the server and city, because this screen still
            // owns its own and may stay beneath it.
            MainWindowDesktop::PushWidget(new ChooseBusinessTypeWidgetDesktop(screen->server, screen->city));
        },
        [screen](std::shared_ptr<Core::DataTypes::Error> error) {
            if (!screen)
                return;
            screen->SetPropertyOfChild("fullscreenThrobber", "visible", false);
            // A failure leaves the code and the typed text as they are, so the proceed button can
            // repeat the request without a new code.
            screen->HandleError(error);
        });
}

void ConfirmPhoneNumberWidgetDesktop::SendAgainButtonClicked()
{
    if (RequestRunning())
        return;
    // Hidden for the length of the request. On success the restarted countdown decides when it
    // returns, while on failure the error callback shows it again.
    SetPropertyOfChild("sendAgainButton", "visible", false);
    ShowPreloader();
    QPointer<ConfirmPhoneNumberWidgetDesktop> screen(this);
    Core::UserEnvironment::SendConfirmationCode(
        server, phone,
        [screen](std::string newCode) {
            if (!screen)
                return;
            screen->HidePreloader();
            screen->HandleSuccessSendingAgain(newCode);
        },
        [screen](std::shared_ptr<Core::DataTypes::Error> error) {
            if (!screen)
                return;
            screen->HidePreloader();
            screen->HandleError(error);
            // The countdown has run out: a new code may be asked for again at once.
            screen->SetPropertyOfChild("sendAgainButton", "visible", true);
        });
}

void ConfirmPhoneNumberWidgetDesktop::HandleSuccessSendingAgain(std::string newCode)
{
    // From here on the earlier code is no longer accepted, as both checks compare with this one
    // field.
    code = std::move(newCode);
    StartSendAgainTimer();
}

void ConfirmPhoneNumberWidgetDesktop::DisplayError(std::string text)
{
    SetPropertyOfChild("errorText", "text", QString::fromStdString(text));
    SetPropertyOfChild("errorText", "visible", true);
}

void ConfirmPhoneNumberWidgetDesktop::HandleError(std::shared_ptr<Core::DataTypes::Error> error)
{
    DisplayError(error->message);
}

void ConfirmPhoneNumberWidgetDesktop::ShowPreloader()
{
    SetPropertyOfChild("throbberRectangle", "visible", true);
}

void ConfirmPhoneNumberWidgetDesktop::HidePreloader()
{
    SetPropertyOfChild("throbberRectangle", "visible", false);
}

// Covers both kinds of request, for the buttons that must wait for either. CodeChanged tests just
// the first throbber, so typing a code still works while a new one is being sent.
bool ConfirmPhoneNumberWidgetDesktop::RequestRunning()
{
    return GetPropertyOfChild("fullscreenThrobber", "visible").toBool()
        || GetPropertyOfChild("throbberRectangle", "visible").toBool();
}

} // namespace UI::Desktop
