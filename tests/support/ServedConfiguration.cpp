#include "support/ServedConfiguration.h"

#include "core/utilities/FileUtilities.h"
#include "support/PlayReports.h"

#include <QFileInfo>

namespace TestSupport {

using Core::DataTypes::Playback::ContentType;
using Core::DataTypes::Playback::ContentTypeToString;

namespace {

// The same text goes into "type", "content_type" and the folder part of the media keys, which
// keeps the three in step.
QString KindText(ContentType type)
{
    return QString::fromStdString(ContentTypeToString(type));
}

} // namespace

ServedConfiguration::ServedConfiguration(int version, const QString& domain) : version(version), domain(domain)
{
}

// Files are kept by kind and bare name: a second file of the same kind and name from another
// folder replaces the first in Media(), while both tracks stay listed.
void ServedConfiguration::AddTrack(ContentType type, int id, const QString& file, const QString& md5)
{
    const QFileInfo info(file);
    const QString fileMd5 = QString::fromStdString(Core::Utilities::FileUtilities::FileContentsMd5(file.toStdString()));
    // Only a null md5 falls back to the file's own sum; an empty string that is not null is sent
    // as it stands.
    tracks[type].append(QJsonObject{{"id", id},
                                    {"name", QStringLiteral("track %1").arg(id)},
                                    {"author", ""},
                                    {"shop_id", 900},
                                    {"path", info.fileName()},
                                    {"image", ""},
                                    {"file_size_bytes", int(info.size())},
                                    {"md5", md5.isNull() ? fileMd5 : md5},
                                    {"uploaded_by_user", false},
                                    {"liked", QJsonValue::Null}});
    files[type][info.fileName()] = info.absoluteFilePath();
}

void ServedConfiguration::SetTrackField(ContentType type, int id, const QString& field, const QJsonValue& value)
{
    // Indexing the map creates the kind when it has no tracks yet, and Json() then lists it with
    // an empty "tracks".
    QJsonArray& kindTracks = tracks[type];
    for (int i = 0; i < kindTracks.size(); ++i) {
        // toObject() gives a copy, so the changed track has to be written back at its index. The
        // loop does not stop at a match: each track with this id is changed, and an unknown id
        // changes nothing.
        QJsonObject track = kindTracks[i].toObject();
        if (track["id"].toInt() == id) {
            track[field] = value;
            kindTracks[i] = track;
        }
    }
}

void ServedConfiguration::AddPlaylist(int id, ContentType type, const QList<int>& trackIds)
{
    QJsonArray ids;
    for (int track : trackIds)
        ids.append(track);
    playlists.append(QJsonObject{{"id", id},
                                 {"name", QStringLiteral("playlist %1").arg(id)},
                                 {"content_type", KindText(type)},
                                 {"image", ""},
                                 {"tracks", ids}});
}

void ServedConfiguration::AddPeriod(const QString& date, const QString& name, const QString& start,
                                    const QString& end, int musicPlaylist, int contentVolume, int adsVolume)
{
    // The first period of a date creates its day. The map sorts days by the text of the date,
    // whatever the order of the calls.
    periods[date].append(QJsonObject{{"name", name},
                                     {"start_time_str", start},
                                     {"end_time_str", end},
                                     {"content_volume", contentVolume},
                                     {"ads_volume", adsVolume},
                                     {"schedule_id", 1},
                                     {"schedule_name", "schedule"},
                                     {"music_playlist_id", musicPlaylist},
                                     {"video_playlist_id", 0},
                                     {"photo_playlist_id", 0}});
}

void ServedConfiguration::AddPeriod(const QString& date, const QString& name, const QString& start,
                                    const QString& end, const Playlists& playlists)
{
    // Relies on the other overload appending at the end, as the entry is then taken back as the
    // last one. The volumes are that overload's defaults, 50 and 80. Here `playlists` is the
    // parameter, which hides the member array.
    AddPeriod(date, name, start, end, playlists.music);
    QJsonArray& dayPeriods = periods[date];
    QJsonObject period = dayPeriods.last().toObject();
    period["video_playlist_id"] = playlists.video;
    period["photo_playlist_id"] = playlists.photo;
    // The keys are left out altogether, not sent as null or 0.
    if (!playlists.scheduled) {
        period.remove("schedule_id");
        period.remove("schedule_name");
    }
    // QJsonArray::last() gives a copy: the entry is replaced through its index.
    dayPeriods[dayPeriods.size() - 1] = period;
}

void ServedConfiguration::AddAdBlock(const QString& name, const QString& start, bool interrupts,
                                     const QList<int>& trackIds, const QString& date)
{
    // Entries keep the order and the repeats of trackIds, all with the one date.
    QJsonArray entries;
    for (int track : trackIds)
        entries.append(QJsonObject{{"track", track}, {"date", date}});
    ads.append(QJsonObject{{"name", name}, {"interrupt_content", interrupts}, {"start_time_str", start},
                           {"tracks", entries}});
}

QJsonObject ServedConfiguration::Json() const
{
    QJsonArray days;
    for (const auto& [date, dayPeriods] : periods)
        days.append(QJsonObject{{"day_of_week", "day"},
                                {"day_of_week_id", 1},
                                {"date", date},
                                {"schedule_name", "schedule"},
                                {"schedule_id", 1},
                                {"periods", dayPeriods}});
    QJsonArray content;
    for (const auto& [type, kindTracks] : tracks)
        content.append(QJsonObject{{"type", KindText(type)}, {"tracks", kindTracks}});
    return {{"version", version}, {"domains", QJsonArray{domain}}, {"schedule", days},
            {"playlists", playlists}, {"ads", ads}, {"content", content}};
}

// With objectCode "shop-1", a file "/tmp/a.mp3" gives the key "shop-1/<kind>/a.mp3" and its
// absolute path as the value.
QJsonObject ServedConfiguration::Media(const QString& objectCode) const
{
    QJsonObject media;
    for (const auto& [type, kindFiles] : files) {
        for (const auto& [name, path] : kindFiles)
            media[objectCode + "/" + KindText(type) + "/" + name] = path;
    }
    return media;
}

QJsonObject ServedConfiguration::State() const
{
    return ServedIn(StandInState());
}

QJsonObject ServedConfiguration::ServedIn(const QJsonObject& state) const
{
    // The media keys use the same object code under which StateServing() stores the configuration;
    // with another code the track paths would lead to no served file.
    return StateServing(Json(), Media(QString::fromStdString(kStandInObjectCode)), state);
}

QJsonObject StateServing(const QJsonObject& configuration, const QJsonObject& media, QJsonObject state)
{
    // Nested JSON values come out as copies, so the change is made in the innermost object and
    // then put back level by level. An object missing from the state is created with nothing but
    // its configuration.
    QJsonObject objects = state["objects"].toObject();
    const QString code = QString::fromStdString(kStandInObjectCode);
    QJsonObject object = objects[code].toObject();
    object["configuration"] = configuration;
    objects[code] = object;
    state["objects"] = objects;
    // Replaces all media of the state, so the default empty argument clears what was there.
    state["media"] = media;
    return state;
}

} // namespace TestSupport
