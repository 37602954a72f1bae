#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

namespace UI::Desktop {

// The photo playlists page of the player shell.
class PhotoPlaylistsWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit PhotoPlaylistsWidgetDesktop(QWidget* parent = nullptr);
};

} // namespace UI::Desktop
