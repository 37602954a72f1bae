#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

namespace UI::Desktop {

// The music playlists page of the player shell.
class MusicPlaylistsWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit MusicPlaylistsWidgetDesktop(QWidget* parent = nullptr);
};

} // namespace UI::Desktop
