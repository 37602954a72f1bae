#include "ui/desktop/SignInWidgetDesktop.h"

namespace UI::Desktop {

SignInWidgetDesktop::SignInWidgetDesktop(QWidget* parent) : BaseWidgetDesktop(parent)
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/auth/sign_in_widget.qml"));
}

} // namespace UI::Desktop
