#include "ui/desktop/VideoPlaylistsWidgetDesktop.h"

namespace UI::Desktop {

VideoPlaylistsWidgetDesktop::VideoPlaylistsWidgetDesktop(QWidget* parent) : BaseWidgetDesktop(parent)
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/contents/video/video_playlists_widget.qml"));
}

} // namespace UI::Desktop
