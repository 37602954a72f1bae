#pragma once

#include "core/data_types/Error.h"
#include "core/data_types/Server.h"
#include "ui/desktop/BaseWidgetDesktop.h"

#include <QTimer>

#include <memory>
#include <string>

namespace UI::Desktop {

// The second step of registering: the code of the text message. The right code registers the
// account for the phone number and the city as soon as it is typed; a new code can be asked for
// once the countdown, kept by the system clock, has run out.
class ConfirmPhoneNumberWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    // `phone` is the full number as sent: the country code's digits, then the ten digits typed.
    ConfirmPhoneNumberWidgetDesktop(Core::DataTypes::Auth::Server server, std::string city, std::string phone,
                                    std::string code, QWidget* parent = nullptr);

public slots:
    void BackButtonClicked();
    void CodeChanged(QString typed);
    void ProceedButtonClicked();
    void SendAgainButtonClicked();

private:
    void ConnectSignals();
    void DisplayPhoneNumber();
    void StartSendAgainTimer();
    void HandleSendAgainTimerFired();
    void RefreshSendAgainButton(long elapsedSeconds);
    void HandleUserConfirmedPhoneNumber();
    void HandleSuccessSendingAgain(std::string code);
    void DisplayError(std::string text);
    void HandleError(std::shared_ptr<Core::DataTypes::Error> error);
    void ShowPreloader();
    void HidePreloader();
    // While the registration or a new code is being requested, no button starts anything.
    bool RequestRunning();

    Core::DataTypes::Auth::Server server;
    std::string city;
    std::string phone;
    std::string code;
    int resendDelay = 90;
    QTimer resendTimer;
    long countdownStart = 0;
};

} // namespace UI::Desktop
