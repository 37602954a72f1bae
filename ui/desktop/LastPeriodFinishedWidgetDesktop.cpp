/*
 * Gives the shared configuration retry screen the QML document for the end of the last period.
 */
#include "ui/desktop/LastPeriodFinishedWidgetDesktop.h"

namespace UI::Desktop {

LastPeriodFinishedWidgetDesktop::LastPeriodFinishedWidgetDesktop(QWidget* parent)
    : ConfigurationRetryWidgetDesktop(QUrl("qrc:/ui_kit/screens/desktop/player/now_playing/last_period_finished_widget.qml"), parent)
{
}

} // namespace UI::Desktop
