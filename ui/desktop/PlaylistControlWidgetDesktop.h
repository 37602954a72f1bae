#pragma once

#include "core/data_types/CataloguePlaylist.h"
#include "core/data_types/Error.h"
#include "core/data_types/PlaylistContentType.h"
#include "ui/desktop/BaseWidgetDesktop.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace UI::Desktop {

// The confirmation screen that sets a catalogue playlist on the playback object or takes it off,
// then has the configuration loaded again so that the player follows. A reply that comes after
// the screen was released does nothing.
class PlaylistControlWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    // `playlist` and `activePlaylist` (the one of the same list found set on the object, or
    // null) are the page's own records: the flags written here show there until it reloads.
    PlaylistControlWidgetDesktop(std::shared_ptr<Core::DataTypes::Playlists::Playlist> playlist,
                                 std::shared_ptr<Core::DataTypes::Playlists::Playlist> activePlaylist,
                                 Core::DataTypes::Playlists::PlaylistContentType section,
                                 QWidget* parent = nullptr);

private slots:
    void BackButtonClicked();
    void ConfirmButtonClicked();

private:
    void ConnectSignals();
    void DisplayData();
    // Sets the playlist on the object, or with `removal` takes it off.
    void ChangePlaylist(bool removal);
    // The error callback of every request: the throbber goes, the error dialog comes.
    std::function<void(std::shared_ptr<Core::DataTypes::Error>)> ErrorCallback();
    // `removal` is true after taking the playlist off, false after setting it.
    void UpdatePlaybackConfiguration(bool removal);
    void HandlePlaybackConfigurationUpdated(bool removal);
    void ShowNonskippableDialog(const QString& header, const QString& text, std::function<void()> okHandler);
    void HandlerError(const std::shared_ptr<Core::DataTypes::Error>& error);
    void HandleCurrentPeriodNotFoundError();
    void HandleForbiddenError();
    void HandleCommonError(const std::shared_ptr<Core::DataTypes::Error>& error);
    void SetThrobberVisible(bool visible);
    bool ThrobberShown();

    std::shared_ptr<Core::DataTypes::Playlists::Playlist> playlist;
    std::shared_ptr<Core::DataTypes::Playlists::Playlist> activePlaylist;
    const Core::DataTypes::Playlists::PlaylistContentType section;
    // Set while the server has taken the change but the configuration load after it failed: a
    // further confirmation loads the configuration only, with this flag of the change.
    std::optional<bool> owedConfigurationLoad;
};

} // namespace UI::Desktop
