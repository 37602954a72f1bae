/*
 * Shows the city of a finished registration in a QML view and, once its button is clicked, pushes
 * the player shell onto the main window.
 */
#include "ui/desktop/SignUpSuccessWidgetDesktop.h"

#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"

namespace UI::Desktop {

SignUpSuccessWidgetDesktop::SignUpSuccessWidgetDesktop(std::string city, QWidget* parent) : BaseWidgetDesktop(parent)
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/auth/sign_up_success_widget.qml"));
    // No blank follows the prefix: the city "Тверь" is shown as "г.Тверь".
    SetPropertyOfChild("signUpSuccessView", "cityText", "г." + QString::fromStdString(city));
    ConnectQmlChild("okButton", SIGNAL(clicked()), this, SLOT(OkButtonClicked()));
}

// The registration screens stay below the shell.
void SignUpSuccessWidgetDesktop::OkButtonClicked()
{
    MainWindowDesktop::PushWidget(new PlayerWidgetDesktop(true));
}

} // namespace UI::Desktop
