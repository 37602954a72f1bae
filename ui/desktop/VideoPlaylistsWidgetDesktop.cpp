/*
 * Sets up the shared playlists page with its own QML screen and the Video kind alone, then
 * connects the single-section signals.
 */
#include "ui/desktop/VideoPlaylistsWidgetDesktop.h"

namespace UI::Desktop {

VideoPlaylistsWidgetDesktop::VideoPlaylistsWidgetDesktop(QWidget* parent)
    : BasePlaylistsWidgetDesktop(QUrl("qrc:/ui_kit/screens/desktop/player/contents/video/video_playlists_widget.qml"),
                                 {Core::DataTypes::Playlists::Video}, "tracksListView", parent)
{
    ConnectSingleSectionSignals();
}

} // namespace UI::Desktop
