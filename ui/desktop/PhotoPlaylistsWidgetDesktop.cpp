/*
 * Builds the photo playlists page by handing the shared base a QML screen, the photo type and a
 * grid name.
 */
#include "ui/desktop/PhotoPlaylistsWidgetDesktop.h"

namespace UI::Desktop {

PhotoPlaylistsWidgetDesktop::PhotoPlaylistsWidgetDesktop(QWidget* parent)
    : BasePlaylistsWidgetDesktop(QUrl("qrc:/ui_kit/screens/desktop/player/contents/photo/photo_playlists_widget.qml"),
                                 {Core::DataTypes::Playlists::Photo}, "tracksGridView", parent)
{
    ConnectSingleSectionSignals();
}

} // namespace UI::Desktop
