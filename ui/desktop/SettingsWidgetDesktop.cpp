#include "ui/desktop/SettingsWidgetDesktop.h"

namespace UI::Desktop {

SettingsWidgetDesktop::SettingsWidgetDesktop(QWidget* parent) : BaseWidgetDesktop(parent)
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/settings/settings_widget.qml"));
}

} // namespace UI::Desktop
