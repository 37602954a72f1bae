#include "ui/desktop/NowPlayingWidgetDesktop.h"

namespace UI::Desktop {

NowPlayingWidgetDesktop::NowPlayingWidgetDesktop(bool, QWidget* parent) : BaseWidgetDesktop(parent)
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/now_playing/now_playing_widget.qml"));
}

} // namespace UI::Desktop
