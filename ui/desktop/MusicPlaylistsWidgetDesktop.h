#pragma once

#include "ui/desktop/BasePlaylistsWidgetDesktop.h"

namespace UI::Desktop {

// The music playlists page of the player shell: the account's own playlists and the service's
// ready-made ones, in two tabs.
class MusicPlaylistsWidgetDesktop : public BasePlaylistsWidgetDesktop {
    Q_OBJECT

public:
    explicit MusicPlaylistsWidgetDesktop(QWidget* parent = nullptr);

private slots:
    void OwnPlaylistClicked(int index);
    void StockPlaylistClicked(int index);
    void OwnPlaylistsClicked();
    void StockPlaylistsClicked();

private:
    void ConnectSignals();
};

} // namespace UI::Desktop
