#include "ui/desktop/NowPlayingWidgetDesktop.h"

namespace UI::Desktop {

NowPlayingWidgetDesktop::NowPlayingWidgetDesktop(bool showLocalTimeWarning, QWidget* parent)
    : BaseWidgetDesktop(parent)
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/now_playing/now_playing_widget.qml"));
    ShowLocalInfoWarningIfNeeded(showLocalTimeWarning);
}

void NowPlayingWidgetDesktop::ShowLocalInfoWarningIfNeeded(bool showLocalTimeWarning)
{
    if (showLocalTimeWarning)
        SetPropertyOfChild("localTimeWarningView", "visible", true);
}

} // namespace UI::Desktop
