/*
 * Fills list models with made-up rows for delegate tests, choosing the model by the delegate's
 * name. SampleModel and ModelWithImage both go through Model and differ only in the function that
 * gives a row its image address. Nearly all values are computed from the row number, so repeated
 * calls with the same arguments load the same rows. ShownTexts reads a filled model back through
 * RoleValue, and WriteRole uses the same lookup by role name, so tests need no role ids.
 */
#include "SampleRows.h"

#include "ui/list_models/AdsModel.h"
#include "ui/list_models/BusinessTypesModel.h"
#include "ui/list_models/MusicStylesModel.h"
#include "ui/list_models/ObjectsModel.h"
#include "ui/list_models/PlaybackTracksModel.h"
#include "ui/list_models/PlaylistTracksModel.h"
#include "ui/list_models/PlaylistsModel.h"
#include "ui/list_models/RegionsModel.h"
#include "ui/list_models/StringsModel.h"

#include <functional>
#include <vector>

using namespace UI::ListModels;
using namespace Core::DataTypes;

// A const at namespace scope is private to its source file by default; the extern declaration in
// the included header is what lets other files link to this one.
const QString kLoadingImage = "qrc:/ui_kit/icons/predefined_playlist_image.png";

namespace {

// The texts mix angle quotes, straight quotes, a percent sign and one much longer line. There are
// six, so row 6 shows the text of row 0 again.
const QStringList kNames = {"Кофейня «Зёрна»", "Салон красоты \"Лён\"", "Скидки 50% в пятницу",
                            "Книжный магазин на Невском проспекте, дом 28, второй этаж",
                            "Джаз", "Лаунж"};
const QStringList kAuthors = {"Мария Иванова", "Оркестр «Вечер»", "Алексей Петров"};
const QStringList kIcons = {"music", "video", "photo", "play", "logout", "equalizer"};

// The row number wraps around the list, so any count of rows works, but n must not be negative
// because at() needs a valid index.
std::string Name(int n)
{
    return kNames.at(n % kNames.size()).toStdString();
}

std::string Image(int n)
{
    return n % 2 == 0 ? kLoadingImage.toStdString() : std::string();
}

// Row 1 with "dark" gives qrc:/ui_kit/icons/video_dark_theme.svg; the theme word has to match the
// resource file names.
std::string Icon(int n, const char* theme)
{
    return QString("qrc:/ui_kit/icons/%1_%2_theme.svg").arg(kIcons.at(n % kIcons.size()), theme).toStdString();
}

// Callers must name Record themselves, since it cannot be deduced from a lambda passed as
// std::function. A count of zero gives an empty vector.
template <typename Record>
std::vector<std::shared_ptr<Record>> Shared(int count, const std::function<Record(int)>& make)
{
    std::vector<std::shared_ptr<Record>> records;
    for (int n = 0; n < count; ++n)
        records.push_back(std::make_shared<Record>(make(n)));
    return records;
}

// The counterpart of Shared for loaders that take the records by value instead of through shared
// pointers.
template <typename Record>
std::vector<Record> Plain(int count, const std::function<Record(int)>& make)
{
    std::vector<Record> records;
    for (int n = 0; n < count; ++n)
        records.push_back(make(n));
    return records;
}

Auth::PlaybackObject Object(int n, const std::string& image)
{
    Auth::PlaybackObject object;
    object.id = 20 + n;
    object.name = Name(n);
    object.address = "ул. Ленина, д. " + std::to_string(n + 1);
    object.code = "code-" + std::to_string(n);
    object.image = image;
    return object;
}

// The ids start above 4294967295, so one cut to 32 bits no longer matches.
Playlists::Playlist CataloguePlaylist(int n, const std::string& image)
{
    Playlists::Playlist playlist;
    playlist.id = 5'000'000'000 + n;
    playlist.name = Name(n);
    playlist.image = image;
    // The LL keeps the product in 64 bits: row 2 gives 3 * 700 MiB = 2202009600 bytes, already
    // more than a 32-bit int holds.
    playlist.content_size_bytes = (n + 1) * 700LL * 1024 * 1024;
    playlist.tracks_count = 10 * (n + 1);
    // Odd rows are active while Image fills even ones, so in SampleModel a playlist has either a
    // picture or the active mark.
    playlist.active = n % 2 == 1;
    return playlist;
}

// The braces fill the fields by position: id, name, author, image. Reordering the struct's string
// fields would still compile and swap the texts.
Playlists::Track CatalogueTrack(int n, const std::string& image)
{
    return {6'000'000'000 + n, Name(n), kAuthors.at(n % kAuthors.size()).toStdString(), image};
}

Playback::Track MusicTrack(int n)
{
    Playback::Track track;
    // The now-playing page finds the playing track by a 32-bit id.
    track.id = 7000 + n;
    track.path = "music/" + std::to_string(n) + ".mp3";
    track.name = Name(n);
    track.author = kAuthors.at(n % kAuthors.size()).toStdString();
    track.content_type = Playback::Music;
    return track;
}

// The endings repeat every three rows: ads/0.mp3, ads/1.mp4, then ads/2 with no ending at all,
// then .mp3 again.
Playback::Track AdTrack(int n)
{
    static const std::vector<std::string> endings = {".mp3", ".mp4", ""};
    Playback::Track track;
    track.id = 8'000'000'000 + n;
    track.path = "ads/" + std::to_string(n) + endings.at(n % endings.size());
    track.name = Name(n);
    return track;
}

// The image function is used only by the branches for objects, playlists, photo tracks and video
// tracks. Lambdas may capture it by reference because Shared and Plain run them before returning.
// Rows are loaded before any flag is set, since flags are set by row number.
std::unique_ptr<QAbstractItemModel> Model(const QString& delegate, int count,
                                          const std::function<std::string(int)>& image)
{
    if (delegate == "Region") {
        auto model = std::make_unique<RegionsModel>();
        model->loadRegions(Shared<Auth::Server>(count, [](int n) {
            Auth::Server server;
            server.id = 10 + n;
            server.name = QStringList{"Россия", "Казахстан", "Армения"}.at(n % 3).toStdString();
            return server;
        }));
        model->setSelected(0, true);
        return model;
    }
    if (delegate == "StringDelegate") {
        auto model = std::make_unique<StringsModel>();
        model->LoadStrings(Plain<std::string>(count, Name));
        return model;
    }
    if (delegate == "BusinessType") {
        auto model = std::make_unique<BusinessTypesModel>();
        model->loadBusinessTypes(Shared<Auth::BusinessType>(count, [](int n) {
            return Auth::BusinessType{30 + n, Name(n), "", Icon(n, "dark"), Icon(n, "light")};
        }));
        model->setSelected(0, true);
        return model;
    }
    if (delegate == "MusicStyle") {
        auto model = std::make_unique<MusicStylesModel>();
        model->loadMusicStyles(Shared<Auth::MusicStyle>(count, [](int n) {
            return Auth::MusicStyle{40 + n, Name(n), ""};
        }));
        // Several styles can be selected at once, so each flag is written to its own row; row 2
        // exists only when count is at least 3.
        for (int row : {0, 2})
            model->setData(model->index(row), true, MusicStylesModel::IsSelectedRole);
        return model;
    }
    if (delegate == "ObjectView") {
        auto model = std::make_unique<ObjectsModel>();
        model->loadObjects(Shared<Auth::PlaybackObject>(count, [&](int n) { return Object(n, image(n)); }));
        model->setSelected(0);
        return model;
    }
    if (delegate == "AdView") {
        auto model = std::make_unique<AdsModel>();
        model->loadAds(Plain<Playback::Track>(count, AdTrack));
        return model;
    }
    if (delegate == "Playlist") {
        auto model = std::make_unique<PlaylistsModel>();
        model->loadPlaylists(
            Shared<Playlists::Playlist>(count, [&](int n) { return CataloguePlaylist(n, image(n)); }));
        return model;
    }
    // Both delegates draw the same model, so their rows differ only in what ShownTexts expects of
    // them.
    if (delegate == "PhotoTrack" || delegate == "VideoTrack") {
        auto model = std::make_unique<PlaylistTracksModel>();
        model->loadTracks(Plain<Playlists::Track>(count, [&](int n) { return CatalogueTrack(n, image(n)); }));
        return model;
    }
    if (delegate == "PlayableMusicTrack") {
        auto model = std::make_unique<PlaybackTracksModel>();
        model->loadTracks(Plain<Playback::Track>(count, MusicTrack));
        // The playing row is not among the downloaded ones, so a test can tell the two marks
        // apart.
        model->setSelected(1, true);
        for (int row : {0, 2})
            model->setDownloaded(row, true);
        return model;
    }
    // qFatal ends the process, so a mistyped delegate name stops the run here and the function
    // needs no return after it.
    qFatal("no model for the delegate %s", qPrintable(delegate));
}

} // namespace

std::unique_ptr<QAbstractItemModel> SampleModel(const QString& delegate, int count)
{
    return Model(delegate, count, Image);
}

// For delegates whose branch in Model ignores the image function, such as Region or AdView,
// imageUrl has no effect.
std::unique_ptr<QAbstractItemModel> ModelWithImage(const QString& delegate, const QString& imageUrl, int rows)
{
    return Model(delegate, rows, [&](int) { return imageUrl.toStdString(); });
}

// The second text of an ad is fixed and comes from no role, while a playlist's size is read as the
// model words it. A name without its own branch falls through to the single "name" text.
QStringList ShownTexts(const QString& delegate, const QAbstractItemModel& model, int row)
{
    const auto value = [&](const QByteArray& role) { return RoleValue(model, row, role).toString(); };
    if (delegate == "PhotoTrack")
        return {};
    if (delegate == "ObjectView")
        return {value("name"), value("address")};
    if (delegate == "AdView")
        return {value("name"), "Рекламный ролик"};
    if (delegate == "Playlist")
        return {value("name"), value("contentSizeBytes")};
    if (delegate == "VideoTrack" || delegate == "PlayableMusicTrack")
        return {value("name"), value("author")};
    return {value("name")};
}

// roleNames() maps ids to names, so key() searches it backwards. An unknown name gives -1, which
// is no Qt role, rather than 0, which would quietly read a real one.
QVariant RoleValue(const QAbstractItemModel& model, int row, const QByteArray& roleName)
{
    return model.data(model.index(row, 0), model.roleNames().key(roleName, -1));
}

bool WriteRole(QAbstractItemModel& model, int row, const QByteArray& roleName, const QVariant& value)
{
    return model.setData(model.index(row, 0), value, model.roleNames().key(roleName, -1));
}
