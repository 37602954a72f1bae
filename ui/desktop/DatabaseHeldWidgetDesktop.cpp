/*
 * Loads the QML document of a static screen; no signal is connected and no property is set.
 */
#include "ui/desktop/DatabaseHeldWidgetDesktop.h"

namespace UI::Desktop {

DatabaseHeldWidgetDesktop::DatabaseHeldWidgetDesktop(QWidget* parent) : BaseWidgetDesktop(parent)
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/database_held_widget.qml"));
}

} // namespace UI::Desktop
