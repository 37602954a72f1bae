#pragma once

#include "ui/desktop/BasePlaylistsWidgetDesktop.h"

namespace UI::Desktop {

// The video playlists page of the player shell.
class VideoPlaylistsWidgetDesktop : public BasePlaylistsWidgetDesktop {
    Q_OBJECT

public:
    explicit VideoPlaylistsWidgetDesktop(QWidget* parent = nullptr);
};

} // namespace UI::Desktop
