/*
 * Gives the shared configuration retry screen the QML document for a load that failed.
 */
#include "ui/desktop/LoadingConfigurationErrorWidgetDesktop.h"

namespace UI::Desktop {

LoadingConfigurationErrorWidgetDesktop::LoadingConfigurationErrorWidgetDesktop(QWidget* parent)
    : ConfigurationRetryWidgetDesktop(QUrl("qrc:/ui_kit/screens/desktop/player/now_playing/loading_configuration_error_widget.qml"), parent)
{
}

} // namespace UI::Desktop
