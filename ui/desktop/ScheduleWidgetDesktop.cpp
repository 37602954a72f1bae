/*
 * Shows a fixed set of schedules as cards on a QML page and, on a click, the tracks of one
 * playlist. The constructor loads the page, connects its signals and then fills in the cards,
 * turning the core structures into QVariants that QML functions accept. A click brings back only a
 * playlist id; its slot adds the kind, the pair is looked up in the stored schedules, and the
 * tracks are requested asynchronously. The reply puts the page into one of its named states:
 * tracks, photo grid, empty or error.
 */
#include "ui/desktop/ScheduleWidgetDesktop.h"

#include "core/user_environment/UserEnvironment.h"
#include "ui/list_models/PlaylistTracksModel.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>

namespace UI::Desktop {

using Core::DataTypes::Playback::ContentType;
using Core::DataTypes::Playback::UserFacingSchedule;
using Core::DataTypes::Playlists::PlaylistContentType;
using Core::DataTypes::Playlists::Track;
using CataloguePlaylist = Core::DataTypes::Playlists::Playlist;

ScheduleWidgetDesktop::ScheduleWidgetDesktop(std::vector<UserFacingSchedule> schedules, QWidget* parent)
    : BaseWidgetDesktop(parent), schedules(std::move(schedules))
{
    // The QML goes in first: the connections and the calls that fill the cards address objects of
    // the loaded page.
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/now_playing/schedule_widget.qml"));
    ConnectSignals();
    DisplaySchedule();
}

// Defined here and not in the header, where PlaylistTracksModel is only declared: the unique_ptr
// needs the complete type to delete it.
ScheduleWidgetDesktop::~ScheduleWidgetDesktop() = default;

void ScheduleWidgetDesktop::ConnectSignals()
{
    // The signals are declared in QML, so they are connected by their text. The compiler does not
    // check these signatures; a renamed slot or a changed parameter has to be followed here by
    // hand.
    ConnectQmlChild("backButton", SIGNAL(clicked()), this, SLOT(CloseButtonClicked()));
    ConnectQmlRoot(SIGNAL(musicPlaylistClicked(int)), this, SLOT(MusicPlaylistClicked(int)));
    ConnectQmlRoot(SIGNAL(videoPlaylistClicked(int)), this, SLOT(VideoPlaylistClicked(int)));
    ConnectQmlRoot(SIGNAL(photoPlaylistClicked(int)), this, SLOT(PhotoPlaylistClicked(int)));
}

void ScheduleWidgetDesktop::CloseButtonClicked()
{
    // Only tells the listener; the page neither hides nor deletes itself here.
    emit Close();
}

void ScheduleWidgetDesktop::MusicPlaylistClicked(int playlistId)
{
    // The kind comes from which signal fired, since the lookup needs it together with the id: a
    // music and a video playlist may carry the same number.
    LoadTracksOfPlaylist(Core::DataTypes::Playback::Music, playlistId);
}

void ScheduleWidgetDesktop::VideoPlaylistClicked(int playlistId)
{
    LoadTracksOfPlaylist(Core::DataTypes::Playback::Video, playlistId);
}

void ScheduleWidgetDesktop::PhotoPlaylistClicked(int playlistId)
{
    LoadTracksOfPlaylist(Core::DataTypes::Playback::Photo, playlistId);
}

void ScheduleWidgetDesktop::DisplaySchedule()
{
    for (size_t index = 0; index < schedules.size(); ++index) {
        const UserFacingSchedule& schedule = schedules[index];
        // The schedule is added before its periods, because addPeriod names it by its index,
        // counted from 0 in the order of these calls.
        CallQmlFunction("addSchedule", Q_ARG(QVariant, QString::fromStdString(schedule.name)),
                        Q_ARG(QVariant, ContertDaysIdToName(schedule.day_of_week_ids)));
        for (const QVariant& period : ConvertPeriodsInfoToVariantList(schedule.periods))
            CallQmlFunction("addPeriod", Q_ARG(QVariant, uint(index)), Q_ARG(QVariant, period));
    }
}

// An id outside the week adds no entry, so that no empty one stands between two separators.
QString ScheduleWidgetDesktop::ContertDaysIdToName(std::vector<int> dayIds)
{
    // Id 0 is Monday. The ids 6, 9, 5 are sorted to 5, 6, 9, the 9 is dropped, and the text
    // becomes "Сб, вс". The vector is the method's own copy, so sorting it leaves the schedule
    // untouched.
    static const std::array<const char*, 7> names{"пн", "вт", "ср", "чт", "пт", "сб", "вс"};
    std::sort(dayIds.begin(), dayIds.end());
    QStringList days;
    for (int id : dayIds) {
        if (id >= 0 && id < int(names.size()))
            days << QString::fromUtf8(names[id]);
    }
    QString text = days.join(", ");
    // Without a valid day there is no first character to raise, and the text stays empty.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QVariantList ScheduleWidgetDesktop::ConvertPeriodsInfoToVariantList(
    const std::vector<UserFacingSchedule::PlaybackPeriodInfo>& infos)
{
    QVariantList periods;
    for (const UserFacingSchedule::PlaybackPeriodInfo& info : infos)
        periods << ConvertPeriodInfoToVariant(info);
    return periods;
}

// The cards take 32-bit playlist ids; the count goes as the number of the playlist's track ids.
QVariantMap ScheduleWidgetDesktop::ConvertPeriodInfoToVariant(const UserFacingSchedule::PlaybackPeriodInfo& info)
{
    const auto& period = info.period;
    // The keys are plain strings with nothing here to check them, so a change of spelling has to
    // be made on the QML side too.
    QVariantMap map{
        {"name", QString::fromStdString(period.name)},
        {"timeInterval", QString::fromStdString(period.start_time_str + " - " + period.end_time_str)},
        {"volume", QString("Музыки: %1\nРекламы: %2").arg(period.content_volume).arg(period.ads_volume)},
    };
    const std::array<std::pair<ContentType, QString>, 3> kinds{
        {{Core::DataTypes::Playback::Music, "music"},
         {Core::DataTypes::Playback::Video, "video"},
         {Core::DataTypes::Playback::Photo, "photo"}}};
    // Each kind fills four keys under its prefix, for music "musicPlaylistsCover",
    // "musicPlaylistName", "musicPlaylisttrackCount" and "musicPlaylistsId".
    for (const auto& [type, prefix] : kinds) {
        const auto entry = info.playlists.find(type);
        // A period without a playlist of this kind still gets all four keys, filled from a
        // default-made playlist with a track count of 0.
        const Core::DataTypes::Playback::Playlist playlist =
            entry != info.playlists.end() ? entry->second : Core::DataTypes::Playback::Playlist();
        map[prefix + "PlaylistsCover"] = QString::fromStdString(playlist.image);
        map[prefix + "PlaylistName"] = QString::fromStdString(playlist.name);
        map[prefix + "PlaylisttrackCount"] = qulonglong(playlist.tracks.size());
        map[prefix + "PlaylistsId"] = int32_t(playlist.id);
    }
    return map;
}

void ScheduleWidgetDesktop::LoadTracksOfPlaylist(ContentType type, int playlistId)
{
    // An id that no period has under this kind ends here, before the page changes its state.
    const std::shared_ptr<CataloguePlaylist> playlist = GetPlaylistById(type, playlistId);
    if (!playlist)
        return;
    // The page is made per opening and released once closed; a late reply finds it gone.
    QPointer<ScheduleWidgetDesktop> self(this);
    // This lambda captures by reference and so relies on being run before the method returns. The
    // two reply callbacks inside it can run later and therefore hold copies.
    Core::UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<Core::UserEnvironment> environment) {
        SetPropertyOfRoot("state", "loading");
        environment->TracksOfPlaylist(
            ContentTypeToPlaylistContentType(type), *playlist,
            [self, type, shown = *playlist](std::shared_ptr<std::vector<Track>> tracks) {
                if (!self)
                    return;
                // Cover, name and count are set before the check for emptiness, so an empty
                // playlist also shows its heading, with "Треков: 0".
                self->DisplayPlaylistData(*tracks, shown);
                if (tracks->empty())
                    self->SetPropertyOfRoot("state", "empty");
                else
                    self->DisplayTrackOfPlaylist(type, *tracks, shown);
            },
            [self](std::shared_ptr<Core::DataTypes::Error> error) {
                if (!self)
                    return;
                // Cover, name and count are not touched on an error.
                self->SetPropertyOfRoot("state", "error");
                self->SetPropertyOfChild("errorTextDetails", "text", QString::fromStdString(error->message));
            });
    });
}

// The first period's playlist of that kind with the id, in the order the schedules are shown.
std::shared_ptr<CataloguePlaylist> ScheduleWidgetDesktop::GetPlaylistById(ContentType type, int playlistId) const
{
    for (const UserFacingSchedule& schedule : schedules) {
        for (const UserFacingSchedule::PlaybackPeriodInfo& info : schedule.periods) {
            for (const auto& [key, playlist] : info.playlists) {
                // Both kind and id must match; the id is widened to the 64 bits of the stored one
                // for the comparison.
                if (key != type || playlist.id != int64_t(playlistId))
                    continue;
                // The schedule holds the playback type of playlist while the request takes the
                // catalogue type, so a new record is made with the id, name and image; its other
                // fields keep their defaults.
                auto found = std::make_shared<CataloguePlaylist>();
                found->id = playlist.id;
                found->name = playlist.name;
                found->image = playlist.image;
                return found;
            }
        }
    }
    return nullptr;
}

void ScheduleWidgetDesktop::DisplayPlaylistData(const std::vector<Track>& tracks, const CataloguePlaylist& playlist)
{
    SetPropertyOfRoot("cover", QString::fromStdString(playlist.image));
    SetPropertyOfRoot("name", QString::fromStdString(playlist.name));
    SetPropertyOfRoot("tracksCount", QString("Треков: %1").arg(tracks.size()));
}

void ScheduleWidgetDesktop::DisplayTrackOfPlaylist(ContentType type, const std::vector<Track>& tracks,
                                                   const CataloguePlaylist&)
{
    auto model = std::make_unique<UI::ListModels::PlaylistTracksModel>();
    model->loadTracks(tracks);
    // Photos go to the grid view; music and video share the list view and the "musicPlaylist"
    // state.
    const bool photo = type == Core::DataTypes::Playback::Photo;
    SetPropertyOfRoot("state", photo ? "photoPlaylist" : "musicPlaylist");
    SetPropertyOfChild(photo ? "tracksGridView" : "tracksListView", "model",
                       QVariant::fromValue<QObject*>(model.get()));
    // The assignment destroys the model of the earlier click, so it comes after the view was given
    // the new one. The view has a bare pointer only; the page owns the model.
    tracksModel = std::move(model);
}

PlaylistContentType ScheduleWidgetDesktop::ContentTypeToPlaylistContentType(ContentType type)
{
    // Music has no case of its own: it and any other value take the default.
    switch (type) {
    case Core::DataTypes::Playback::Video: return Core::DataTypes::Playlists::Video;
    case Core::DataTypes::Playback::Photo: return Core::DataTypes::Playlists::Photo;
    default: return Core::DataTypes::Playlists::Music;
    }
}

} // namespace UI::Desktop
