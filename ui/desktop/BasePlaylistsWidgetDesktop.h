#pragma once

#include "core/data_types/CataloguePlaylist.h"
#include "core/data_types/CatalogueTrack.h"
#include "core/data_types/Error.h"
#include "core/data_types/PlaylistContentType.h"
#include "ui/desktop/BaseWidgetDesktop.h"

#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <vector>

namespace UI::ListModels {
class PlaylistsModel;
class PlaylistTracksModel;
} // namespace UI::ListModels

namespace UI::Desktop {

// What the music, video and photo playlists pages share: at every show the list of the current
// section is loaded into the grid; a chosen playlist shows its details and tracks beside the
// grid, with the button that opens the playlist control screen. A reply is applied only when it
// answers the page's latest request of its kind (loading a list also outdates a tracks request
// under way), and not at all once the page is gone.
class BasePlaylistsWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

protected:
    // The first of `sections` is the current one at the start; each has a model of its own.
    // `tracksView` is the objectName of the view of the details' tracks.
    BasePlaylistsWidgetDesktop(const QUrl& document,
                               const std::vector<Core::DataTypes::Playlists::PlaylistContentType>& sections,
                               const QString& tracksView, QWidget* parent);
    ~BasePlaylistsWidgetDesktop() override;

    void showEvent(QShowEvent* event) override;

    void LoadPlaylists(Core::DataTypes::Playlists::PlaylistContentType section);
    // An index outside the stored list of the section is ignored; otherwise the playlist at
    // that index becomes the selected one and its details are loaded.
    void ChoosePlaylist(Core::DataTypes::Playlists::PlaylistContentType section, int index);
    // The text written into "noPlaylistsText" when the list of the section is empty; without
    // one the document shows its own.
    void SetNoPlaylistsText(Core::DataTypes::Playlists::PlaylistContentType section, const QString& text);
    // The connections of a page with one section and no tabs (video, photo).
    void ConnectSingleSectionSignals();

    Core::DataTypes::Playlists::PlaylistContentType currentSection;

protected slots:
    void LoadTracksOfPlaylist();
    void SetPlaylistClicked();
    // Of a page with one section: a click on the playlist shown, or on the one that was shown
    // before a reload closed the details, does nothing.
    void ViewPlaylistClicked(int index);
    void LoadPlaylists();

private:
    void DisplayPlaylists(Core::DataTypes::Playlists::PlaylistContentType section,
                          const std::vector<std::shared_ptr<Core::DataTypes::Playlists::Playlist>>& list);
    void HandleNoPlaylistsFound(Core::DataTypes::Playlists::PlaylistContentType section);
    void HandlePlaylistsError(const std::shared_ptr<Core::DataTypes::Error>& error);
    void DisplayDetailsData();
    void DisplayTracksOfPlaylist(const std::shared_ptr<std::vector<Core::DataTypes::Playlists::Track>>& tracks);
    void HandleTracksLoadingError(const std::shared_ptr<Core::DataTypes::Error>& error);
    // A section that was never loaded reads as an empty list.
    const std::vector<std::shared_ptr<Core::DataTypes::Playlists::Playlist>>& LoadedList(
        Core::DataTypes::Playlists::PlaylistContentType section);

    std::map<Core::DataTypes::Playlists::PlaylistContentType,
             std::vector<std::shared_ptr<Core::DataTypes::Playlists::Playlist>>> loadedLists;
    std::shared_ptr<Core::DataTypes::Playlists::Playlist> selectedPlaylist;
    std::shared_ptr<Core::DataTypes::Playlists::Playlist> activePlaylist;
    std::map<Core::DataTypes::Playlists::PlaylistContentType, std::unique_ptr<UI::ListModels::PlaylistsModel>> models;
    std::map<Core::DataTypes::Playlists::PlaylistContentType, QString> noPlaylistsTexts;
    bool detailsRequestedOnce = false;
    const QString tracksView;
    // The model the tracks view shows; the one it replaces is released.
    std::unique_ptr<UI::ListModels::PlaylistTracksModel> tracksModel;
    // The numbers of the latest list and tracks requests.
    unsigned listRequest = 0;
    unsigned tracksRequest = 0;
};

} // namespace UI::Desktop
