#pragma once

#include "core/data_types/ContentType.h"
#include "support/PlayReports.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <map>

namespace TestSupport {

// A playback configuration as the stand-in service sends it, with the media files it serves for
// its tracks. Track paths are relative, so a track of object "shop-1" is fetched from the
// download domain followed by "shop-1/<kind>/<file name>".
class ServedConfiguration {
public:
    ServedConfiguration(int version, const QString& domain);

    // md5 and size come from the file; a given md5 replaces the file's (a wrong one, or the
    // right one in other letters). The track is named "track <id>".
    void AddTrack(Core::DataTypes::Playback::ContentType type, int id, const QString& file,
                  const QString& md5 = QString());
    // Sets a field of a track added before ("liked": true, "author": "...").
    void SetTrackField(Core::DataTypes::Playback::ContentType type, int id, const QString& field,
                       const QJsonValue& value);
    void AddPlaylist(int id, Core::DataTypes::Playback::ContentType type, const QList<int>& tracks);
    void AddPeriod(const QString& date, const QString& name, const QString& start, const QString& end,
                   int musicPlaylist, int contentVolume = 50, int adsVolume = 80);
    // Playlist ids 0 mean none of that kind; an unscheduled period belongs to no schedule.
    struct Playlists {
        int music = 0;
        int video = 0;
        int photo = 0;
        bool scheduled = true;
    };
    void AddPeriod(const QString& date, const QString& name, const QString& start, const QString& end,
                   const Playlists& playlists);
    void AddAdBlock(const QString& name, const QString& start, bool interrupts, const QList<int>& tracks,
                    const QString& date);

    QJsonObject Json() const;
    // "media" of the stand-in's state: what it serves for each track of the object.
    QJsonObject Media(const QString& objectCode) const;
    // The stand-in's state: StandInState() with this configuration and its media.
    QJsonObject State() const;
    // `state`, a stand-in state that knows the object, with this configuration and its media.
    QJsonObject ServedIn(const QJsonObject& state) const;

private:
    int version;
    QString domain;
    std::map<Core::DataTypes::Playback::ContentType, QJsonArray> tracks;
    std::map<Core::DataTypes::Playback::ContentType, std::map<QString, QString>> files;
    QJsonArray playlists;
    std::map<QString, QJsonArray> periods; // by date
    QJsonArray ads;
};

// `state` (by default StandInState()) whose playback object is sent `configuration`, and the
// stand-in's `media`.
QJsonObject StateServing(const QJsonObject& configuration, const QJsonObject& media = QJsonObject(),
                         QJsonObject state = StandInState());

} // namespace TestSupport
