#pragma once

#include "core/data_types/CataloguePlaylist.h"
#include "core/data_types/CatalogueTrack.h"
#include "core/data_types/ContentType.h"
#include "core/data_types/PlaylistContentType.h"
#include "core/data_types/UserFacingSchedule.h"
#include "ui/desktop/BaseWidgetDesktop.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace UI::ListModels {
class PlaylistTracksModel;
}

namespace UI::Desktop {

// The schedule page, made for every opening from the now-playing page with the schedules of
// that moment; it never refreshes them. A click on a playlist of a period shows its tracks,
// as the service has them, beside the schedule.
class ScheduleWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit ScheduleWidgetDesktop(std::vector<Core::DataTypes::Playback::UserFacingSchedule> schedules,
                                   QWidget* parent = nullptr);
    ~ScheduleWidgetDesktop() override;

signals:
    void Close();

public slots:
    void CloseButtonClicked();
    void MusicPlaylistClicked(int playlistId);
    void VideoPlaylistClicked(int playlistId);
    void PhotoPlaylistClicked(int playlistId);

private:
    void ConnectSignals();
    void DisplaySchedule();
    void LoadTracksOfPlaylist(Core::DataTypes::Playback::ContentType type, int playlistId);
    std::shared_ptr<Core::DataTypes::Playlists::Playlist> GetPlaylistById(Core::DataTypes::Playback::ContentType type,
                                                                         int playlistId) const;
    void DisplayPlaylistData(const std::vector<Core::DataTypes::Playlists::Track>& tracks,
                             const Core::DataTypes::Playlists::Playlist& playlist);
    void DisplayTrackOfPlaylist(Core::DataTypes::Playback::ContentType type,
                                const std::vector<Core::DataTypes::Playlists::Track>& tracks,
                                const Core::DataTypes::Playlists::Playlist& playlist);
    static Core::DataTypes::Playlists::PlaylistContentType ContentTypeToPlaylistContentType(
        Core::DataTypes::Playback::ContentType type);
    // The week days as the page writes them: "Пн, ср, пт" for 4, 0, 2.
    static QString ContertDaysIdToName(std::vector<int> dayIds);
    static QVariantList ConvertPeriodsInfoToVariantList(
        const std::vector<Core::DataTypes::Playback::UserFacingSchedule::PlaybackPeriodInfo>& infos);
    static QVariantMap ConvertPeriodInfoToVariant(
        const Core::DataTypes::Playback::UserFacingSchedule::PlaybackPeriodInfo& info);

    const std::vector<Core::DataTypes::Playback::UserFacingSchedule> schedules;
    // The model of the tracks shown; the one of an earlier click goes when a later one comes.
    std::unique_ptr<UI::ListModels::PlaylistTracksModel> tracksModel;
};

} // namespace UI::Desktop
