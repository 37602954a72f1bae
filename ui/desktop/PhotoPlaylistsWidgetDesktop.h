#pragma once

#include "ui/desktop/BasePlaylistsWidgetDesktop.h"

namespace UI::Desktop {

// The photo playlists page of the player shell.
class PhotoPlaylistsWidgetDesktop : public BasePlaylistsWidgetDesktop {
    Q_OBJECT

public:
    explicit PhotoPlaylistsWidgetDesktop(QWidget* parent = nullptr);
};

} // namespace UI::Desktop
