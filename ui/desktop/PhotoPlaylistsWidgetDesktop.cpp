#include "ui/desktop/PhotoPlaylistsWidgetDesktop.h"

namespace UI::Desktop {

PhotoPlaylistsWidgetDesktop::PhotoPlaylistsWidgetDesktop(QWidget* parent) : BaseWidgetDesktop(parent)
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/contents/photo/photo_playlists_widget.qml"));
}

} // namespace UI::Desktop
