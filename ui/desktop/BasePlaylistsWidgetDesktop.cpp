/*
 * Drives a playlists page through the "state" property of its QML root, with one group of states
 * for the grid and another for the details. A loaded list is stored and handed to the section's
 * model; a click then comes back as an index into that stored list, which selects a playlist and
 * requests its tracks. Lists and tracks have separate request counters, whose values the callbacks
 * compare when a reply arrives. Selecting by index therefore needs the stored list and the grid's
 * rows to come from the same reply.
 */
#include "ui/desktop/BasePlaylistsWidgetDesktop.h"

#include "core/user_environment/UserEnvironment.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/PlaylistControlWidgetDesktop.h"
#include "ui/list_models/PlaylistTracksModel.h"
#include "ui/list_models/PlaylistsModel.h"

#include <QPointer>
#include <QShowEvent>

namespace UI::Desktop {

using Core::UserEnvironment;
using Core::DataTypes::Error;
using Core::DataTypes::Playlists::Playlist;
using Core::DataTypes::Playlists::PlaylistContentType;
using Core::DataTypes::Playlists::Track;
using UI::ListModels::PlaylistsModel;
using UI::ListModels::PlaylistTracksModel;

// `sections` must not be empty, because front() of an empty vector is undefined.
BasePlaylistsWidgetDesktop::BasePlaylistsWidgetDesktop(const QUrl& document,
                                                       const std::vector<PlaylistContentType>& sections,
                                                       const QString& tracksView, QWidget* parent)
    : BaseWidgetDesktop(parent), currentSection(sections.front()), tracksView(tracksView)
{
    // A section left out here has no model, and showing a non-empty list for it would throw from
    // models.at().
    for (PlaylistContentType section : sections)
        models[section] = std::make_unique<PlaylistsModel>();
    SetSource(document);
}

// Defined here, where the model classes are complete: the header only declares them, and
// unique_ptr needs the full type to delete its object.
BasePlaylistsWidgetDesktop::~BasePlaylistsWidgetDesktop() = default;

void BasePlaylistsWidgetDesktop::SetNoPlaylistsText(PlaylistContentType section, const QString& text)
{
    noPlaylistsTexts[section] = text;
}

void BasePlaylistsWidgetDesktop::showEvent(QShowEvent* event)
{
    BaseWidgetDesktop::showEvent(event);
    LoadPlaylists(currentSection);
}

void BasePlaylistsWidgetDesktop::LoadPlaylists(PlaylistContentType section)
{
    SetPropertyOfRoot("state", "loading");
    // Pressing update twice takes, say, numbers 1 and 2; the reply to 1 then finds listRequest at
    // 2 and is dropped, even if it comes last.
    const unsigned request = ++listRequest;
    // The "loading" state has just replaced that of the details, and a late tracks reply would
    // switch the page back to them.
    ++tracksRequest;
    // The guard turns null when the page is destroyed, so `current` tests it before reading the
    // counter through it.
    const QPointer<BasePlaylistsWidgetDesktop> self(this);
    const auto current = [self, request] { return self && self->listRequest == request; };
    // The outer callback borrows the locals by reference and so must run before this function
    // returns; the reply callbacks hold copies and may run later.
    UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment> environment) {
        environment->Playlists(
            section,
            [self, current, section](std::vector<std::shared_ptr<Playlist>> list) {
                if (!current())
                    return;
                // Stored even when empty, so that a later index is checked against this reply and
                // not an older list.
                self->loadedLists[section] = list;
                self->DisplayPlaylists(section, list);
            },
            [self, current](std::shared_ptr<Error> error) {
                if (current())
                    self->HandlePlaylistsError(error);
            });
    });
}

void BasePlaylistsWidgetDesktop::DisplayPlaylists(PlaylistContentType section,
                                                  const std::vector<std::shared_ptr<Playlist>>& list)
{
    if (list.empty()) {
        // The grid keeps its previous model here; only the state tells that the section is empty.
        HandleNoPlaylistsFound(section);
        return;
    }
    PlaylistsModel* model = models.at(section).get();
    model->loadPlaylists(list);
    SetPropertyOfChild("gridView", "model", QVariant::fromValue<QObject*>(model));
    SetPropertyOfRoot("state", "display");
}

void BasePlaylistsWidgetDesktop::HandleNoPlaylistsFound(PlaylistContentType section)
{
    SetPropertyOfRoot("state", "empty");
    const auto text = noPlaylistsTexts.find(section);
    if (text != noPlaylistsTexts.end())
        SetPropertyOfChild("noPlaylistsText", "text", text->second);
}

void BasePlaylistsWidgetDesktop::HandlePlaylistsError(const std::shared_ptr<Error>& error)
{
    SetPropertyOfChild("errorText", "text", QString::fromStdString(error->message));
    SetPropertyOfRoot("state", "error");
}

const std::vector<std::shared_ptr<Playlist>>& BasePlaylistsWidgetDesktop::LoadedList(PlaylistContentType section)
{
    // The lookup inserts an empty list for a missing section, which is why this method cannot be
    // const.
    return loadedLists[section];
}

void BasePlaylistsWidgetDesktop::ChoosePlaylist(PlaylistContentType section, int index)
{
    const auto& list = LoadedList(section);
    // With three playlists, 0 to 2 pass, while -1 and 3 are ignored.
    if (index < 0 || index >= int(list.size()))
        return;
    // The shared pointer keeps the selected playlist alive after a reload replaces the stored
    // list.
    selectedPlaylist = list[size_t(index)];
    LoadTracksOfPlaylist();
}

void BasePlaylistsWidgetDesktop::ConnectSingleSectionSignals()
{
    ConnectQmlRoot(SIGNAL(playlistClicked(int)), this, SLOT(ViewPlaylistClicked(int)));
    ConnectQmlRoot(SIGNAL(setPlaylistClicked()), this, SLOT(SetPlaylistClicked()));
    ConnectQmlChild("update", SIGNAL(clicked()), this, SLOT(LoadPlaylists()));
    ConnectQmlChild("updateDetails", SIGNAL(clicked()), this, SLOT(LoadTracksOfPlaylist()));
}

void BasePlaylistsWidgetDesktop::ViewPlaylistClicked(int index)
{
    const auto& list = LoadedList(currentSection);
    if (index < 0 || index >= int(list.size()))
        return;
    // Compared by id, because the selection outlives a reload and the new list may hold another
    // object for the same playlist.
    if (selectedPlaylist && list[size_t(index)]->id == selectedPlaylist->id)
        return;
    ChoosePlaylist(currentSection, index);
}

void BasePlaylistsWidgetDesktop::LoadPlaylists()
{
    LoadPlaylists(currentSection);
}

// The last playlist of the list found set on the object wins; one found before stays when none is.
void BasePlaylistsWidgetDesktop::LoadTracksOfPlaylist()
{
    // Reached also from the "updateDetails" button, which does not set a selection itself.
    if (!selectedPlaylist)
        return;
    for (const auto& playlist : LoadedList(currentSection)) {
        if (playlist->active)
            activePlaylist = playlist;
    }
    // The flag is not reset, so the first-time state appears once in the life of the page,
    // whichever playlist is chosen.
    if (detailsRequestedOnce) {
        SetPropertyOfRoot("state", "loadingDetails");
    } else {
        SetPropertyOfRoot("state", "loadingDetailsFirstTime");
        detailsRequestedOnce = true;
    }
    const unsigned request = ++tracksRequest;
    const QPointer<BasePlaylistsWidgetDesktop> self(this);
    const auto current = [self, request] { return self && self->tracksRequest == request; };
    UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment> environment) {
        environment->TracksOfPlaylist(
            currentSection, *selectedPlaylist,
            [self, current](std::shared_ptr<std::vector<Track>> tracks) {
                if (!current())
                    return;
                self->SetPropertyOfRoot("state", "displayDetails");
                // The details come from selectedPlaylist and not from the reply. The two match
                // because ChoosePlaylist, which alone changes the selection, goes on to take a new
                // tracks number and so outdates replies for the playlist before.
                self->DisplayDetailsData();
                self->DisplayTracksOfPlaylist(tracks);
            },
            [self, current](std::shared_ptr<Error> error) {
                if (current())
                    self->HandleTracksLoadingError(error);
            });
    });
}

void BasePlaylistsWidgetDesktop::DisplayDetailsData()
{
    SetPropertyOfRoot("cover", QString::fromStdString(selectedPlaylist->image));
    SetPropertyOfRoot("name", QString::fromStdString(selectedPlaylist->name));
    SetPropertyOfRoot("isActive", selectedPlaylist->active);
}

// The count is that of the reply, whatever the playlist's own count says.
void BasePlaylistsWidgetDesktop::DisplayTracksOfPlaylist(const std::shared_ptr<std::vector<Track>>& tracks)
{
    SetPropertyOfRoot("tracksCount", "Треков: " + QString::number(tracks->size()));
    if (tracks->empty()) {
        // The view lets go of the model before reset() destroys it.
        SetPropertyOfChild(tracksView, "model", QVariant::fromValue<QObject*>(nullptr));
        tracksModel.reset();
        SetPropertyOfRoot("state", "emptyDetails");
        return;
    }
    auto model = std::make_unique<PlaylistTracksModel>();
    model->loadTracks(*tracks);
    // The view gets the new model first; the assignment below then destroys the old one, which the
    // view no longer uses.
    SetPropertyOfChild(tracksView, "model", QVariant::fromValue<QObject*>(model.get()));
    tracksModel = std::move(model);
    SetPropertyOfRoot("state", "displayDetails");
}

void BasePlaylistsWidgetDesktop::HandleTracksLoadingError(const std::shared_ptr<Error>& error)
{
    SetPropertyOfRoot("state", "errorDetails");
    SetPropertyOfChild("errorTextDetails", "text", QString::fromStdString(error->message));
}

void BasePlaylistsWidgetDesktop::SetPlaylistClicked()
{
    if (!selectedPlaylist)
        return;
    // activePlaylist may be null here, when no list seen at a details request had a playlist
    // marked active.
    MainWindowDesktop::PushWidget(
        new PlaylistControlWidgetDesktop(selectedPlaylist, activePlaylist, currentSection, nullptr));
}

} // namespace UI::Desktop
