#include "ui/desktop/LicenseWidgetDesktop.h"

namespace UI::Desktop {

LicenseWidgetDesktop::LicenseWidgetDesktop(QWidget* parent) : BaseWidgetDesktop(parent)
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/license/license_widget.qml"));
}

} // namespace UI::Desktop
