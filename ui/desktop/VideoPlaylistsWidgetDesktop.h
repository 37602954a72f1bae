#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

namespace UI::Desktop {

// The video playlists page of the player shell.
class VideoPlaylistsWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit VideoPlaylistsWidgetDesktop(QWidget* parent = nullptr);
};

} // namespace UI::Desktop
