#include "ui/desktop/MusicPlaylistsWidgetDesktop.h"

namespace UI::Desktop {

MusicPlaylistsWidgetDesktop::MusicPlaylistsWidgetDesktop(QWidget* parent) : BaseWidgetDesktop(parent)
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/contents/music/music_playlists_widget.qml"));
}

} // namespace UI::Desktop
