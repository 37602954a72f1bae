/*
 * Builds numbered sample records and feeds them to the list models, so that one test body can run
 * over different model classes. A model is made from its class name and afterwards handled through
 * the base pointer; the load and append helpers find the concrete class again with qobject_cast.
 * The sample functions depend on nothing but their number, so a test can recompute the record that
 * any row should hold. The last two helpers read row flags back through the item-model interface
 * rather than through a class's own methods.
 */
#include "ModelFamily.h"

#include "ui/list_models/AdsModel.h"
#include "ui/list_models/AppLogModel.h"
#include "ui/list_models/BusinessTypesModel.h"
#include "ui/list_models/MusicStylesModel.h"
#include "ui/list_models/ObjectsModel.h"
#include "ui/list_models/PlaybackTracksModel.h"
#include "ui/list_models/PlaylistTracksModel.h"
#include "ui/list_models/PlaylistsModel.h"
#include "ui/list_models/RegionsModel.h"
#include "ui/list_models/StringsModel.h"

#include <vector>

using namespace UI::ListModels;
using namespace Core::DataTypes;

namespace {

// Record is deduced from the return type of the function passed in, so the choice of sample
// function also chooses the element type. For example, first 2 and count 3 give records 2, 3 and
// 4; a count of 0 gives an empty vector.
template <typename Record>
std::vector<Record> Samples(Record (*sample)(int), int first, int count)
{
    std::vector<Record> records;
    for (int n = first; n < first + count; ++n)
        records.push_back(sample(n));
    return records;
}

// Serves the models that load shared pointers. The records are allocated anew on every call, so
// two models loaded with the same numbers never hold the same record, and a write through one
// cannot show up in the other.
template <typename Record>
std::vector<std::shared_ptr<Record>> SharedSamples(Record (*sample)(int), int first, int count)
{
    std::vector<std::shared_ptr<Record>> records;
    for (int n = first; n < first + count; ++n)
        records.push_back(std::make_shared<Record>(sample(n)));
    return records;
}

} // namespace

// The phone number ends in a zero followed by n, so it keeps its two-digit last group only while n
// is a single digit.
Auth::Server SampleServer(int n)
{
    const std::string number = std::to_string(n);
    Auth::Server server;
    server.id = 10 + n;
    server.name = "Регион «" + number + "»";
    server.url = "https://region" + number + ".example.com/api/";
    server.email = "support" + number + "@example.com";
    server.phone = "+7 900 000-00-0" + number;
    server.privacy_policy_url = "https://region" + number + ".example.com/privacy.pdf";
    server.landing_url = "https://region" + number + ".example.com";
    server.phone_country_code = "+7" + number;
    server.phone_symbol_len = 10 + n;
    return server;
}

// Tests look objects up by code, so the "code-n" form has to agree with the texts in their tables.
// Even numbers disable player control and odd ones leave it enabled, so consecutive rows show both
// values.
Auth::PlaybackObject SampleObject(int n)
{
    const std::string number = std::to_string(n);
    Auth::PlaybackObject object;
    object.id = 20 + n;
    object.name = "Кафе «Ромашка» №" + number;
    object.address = "ул. Ленина, " + number;
    object.code = "code-" + number;
    object.contract_number = "Д-" + number + "/24";
    object.image = "https://img.example.com/object" + number + ".png";
    object.logo = "https://img.example.com/logo" + number + ".png";
    object.disable_player_control = n % 2 == 0;
    object.organization_name = "ООО \"Ромашка " + number + "\"";
    return object;
}

// The aggregate is filled by position, so the texts must stay in the order of the struct's fields;
// swapping two of the image links would still compile.
Auth::BusinessType SampleBusinessType(int n)
{
    const std::string number = std::to_string(n);
    return {30 + n, "Кофейня " + number, "https://img.example.com/cover" + number + ".png",
            "https://img.example.com/dark" + number + ".svg",
            "https://img.example.com/light" + number + ".svg"};
}

Auth::MusicStyle SampleMusicStyle(int n)
{
    const std::string number = std::to_string(n);
    return {40 + n, "Джаз " + number, "https://img.example.com/style" + number + ".png"};
}

std::string SampleText(int n)
{
    return "Москва " + std::to_string(n);
}

// arg() replaces both occurrences of %1, so the seconds and the text carry the same number: n = 3
// gives 10:00:03 and "Строка 3". The fixed zero before the seconds digit suits numbers below 10.
QString SampleLogLine(int n)
{
    return QString("01.02.2024 10:00:0%1: Строка %1").arg(n);
}

Playback::Track SampleTrack(int n)
{
    const std::string number = std::to_string(n);
    Playback::Track track;
    // These literals exceed the range of a signed 32-bit int, so the additions are done in a
    // 64-bit type. An id squeezed through an int anywhere on the way to a view would come back
    // changed.
    track.id = 5000000000 + n;
    track.path = "music/track" + number + ".mp3";
    track.name = "Песня " + number;
    track.author = "Исполнитель " + number;
    track.image = "https://img.example.com/track" + number + ".png";
    track.md5 = "md5-" + number;
    track.content_type = Playback::Music;
    track.file_size_bytes = 3000000000 + n;
    track.shop_id = 4000000000 + n;
    return track;
}

Playlists::Track SampleCatalogueTrack(int n)
{
    const std::string number = std::to_string(n);
    return {6000000000 + n, "Трек " + number, "Автор " + number,
            "https://img.example.com/photo" + number + ".jpg"};
}

Playlists::Playlist SamplePlaylist(int n)
{
    const std::string number = std::to_string(n);
    Playlists::Playlist playlist;
    playlist.id = 7000000000 + n;
    playlist.name = "Плейлист " + number;
    playlist.image = "https://img.example.com/playlist" + number + ".png";
    // Unlike the other large numbers here, this one fits a signed int: it is 1.5 times 1024 * 1024
    // * 1024. The row number is added as an int.
    playlist.content_size_bytes = 1610612736 + n;
    playlist.tracks_count = 3000000000 + n;
    // Playlist 0 is active and playlist 1 is not. Tests that write false to row 0 rely on this to
    // have a real change.
    playlist.active = n % 2 == 0;
    return playlist;
}

// These names must match the comparisons in MakeModel() letter for letter, because a name without
// a branch there ends the run.
QStringList ModelNames()
{
    return {"RegionsModel", "ObjectsModel", "BusinessTypesModel", "MusicStylesModel",
            "StringsModel", "AdsModel", "AppLogModel", "PlaybackTracksModel",
            "PlaylistTracksModel", "PlaylistsModel"};
}

std::unique_ptr<QAbstractItemModel> MakeModel(const QString& name)
{
    if (name == "RegionsModel")
        return std::make_unique<RegionsModel>();
    if (name == "ObjectsModel")
        return std::make_unique<ObjectsModel>();
    if (name == "BusinessTypesModel")
        return std::make_unique<BusinessTypesModel>();
    if (name == "MusicStylesModel")
        return std::make_unique<MusicStylesModel>();
    if (name == "StringsModel")
        return std::make_unique<StringsModel>();
    if (name == "AdsModel")
        return std::make_unique<AdsModel>();
    if (name == "AppLogModel")
        return std::make_unique<AppLogModel>();
    if (name == "PlaybackTracksModel")
        return std::make_unique<PlaybackTracksModel>();
    if (name == "PlaylistTracksModel")
        return std::make_unique<PlaylistTracksModel>();
    if (name == "PlaylistsModel")
        return std::make_unique<PlaylistsModel>();
    // qFatal() does not return, so no value is needed after it. A misspelt name in a test table
    // stops the whole test program instead of failing one row.
    qFatal("No list model %s", qPrintable(name));
}

// Tries one class after another, as qobject_cast gives null for a model of a different class. Some
// loads take shared pointers and others plain values, which decides between SharedSamples() and
// Samples(). A new model needs a branch here as well as in MakeModel().
void LoadSamples(QAbstractItemModel* model, int first, int count)
{
    if (auto* regions = qobject_cast<RegionsModel*>(model))
        regions->loadRegions(SharedSamples(SampleServer, first, count));
    else if (auto* objects = qobject_cast<ObjectsModel*>(model))
        objects->loadObjects(SharedSamples(SampleObject, first, count));
    else if (auto* types = qobject_cast<BusinessTypesModel*>(model))
        types->loadBusinessTypes(SharedSamples(SampleBusinessType, first, count));
    else if (auto* styles = qobject_cast<MusicStylesModel*>(model))
        styles->loadMusicStyles(SharedSamples(SampleMusicStyle, first, count));
    else if (auto* strings = qobject_cast<StringsModel*>(model))
        strings->LoadStrings(Samples(SampleText, first, count));
    else if (auto* ads = qobject_cast<AdsModel*>(model))
        ads->loadAds(Samples(SampleTrack, first, count));
    else if (auto* log = qobject_cast<AppLogModel*>(model)) {
        // The log model takes one text rather than a list, so the sample lines are joined with
        // line feeds, without one after the last line.
        QStringList lines;
        for (int n = first; n < first + count; ++n)
            lines.append(SampleLogLine(n));
        log->loadAppLog(lines.join('\n'), false);
    } else if (auto* playback = qobject_cast<PlaybackTracksModel*>(model))
        playback->loadTracks(Samples(SampleTrack, first, count));
    else if (auto* tracks = qobject_cast<PlaylistTracksModel*>(model))
        tracks->loadTracks(Samples(SampleCatalogueTrack, first, count));
    else if (auto* playlists = qobject_cast<PlaylistsModel*>(model))
        playlists->loadPlaylists(SharedSamples(SamplePlaylist, first, count));
    else
        qFatal("No load for %s", model->metaObject()->className());
}

// The strings, ads and log models fall through to false and stay unchanged, so a caller can use
// the result to tell which models take appended rows. For the playback model one flag fills both
// arguments, so the two marks cannot be set apart through this helper.
bool AppendSample(QAbstractItemModel* model, int n, bool flag)
{
    if (auto* regions = qobject_cast<RegionsModel*>(model))
        regions->append(SampleServer(n), flag);
    else if (auto* objects = qobject_cast<ObjectsModel*>(model))
        objects->append(SampleObject(n), flag);
    else if (auto* types = qobject_cast<BusinessTypesModel*>(model))
        types->append(SampleBusinessType(n), flag);
    else if (auto* styles = qobject_cast<MusicStylesModel*>(model))
        styles->append(SampleMusicStyle(n), flag);
    else if (auto* playback = qobject_cast<PlaybackTracksModel*>(model))
        playback->appendTrack(SampleTrack(n), flag, flag);
    else if (auto* tracks = qobject_cast<PlaylistTracksModel*>(model))
        tracks->appendTrack(SampleCatalogueTrack(n), flag);
    else if (auto* playlists = qobject_cast<PlaylistsModel*>(model))
        playlists->append(SamplePlaylist(n), flag);
    else
        return false;
    return true;
}

// PlaylistTracksModel also ends at -1: its IsCurrentRole is written with a row number, not a flag,
// so tests of that model use the role directly.
int SelectionRole(const QString& name)
{
    if (name == "RegionsModel")
        return RegionsModel::IsSelectedRole;
    if (name == "ObjectsModel")
        return ObjectsModel::IsSelectedRole;
    if (name == "BusinessTypesModel")
        return BusinessTypesModel::IsSelectedRole;
    if (name == "MusicStylesModel")
        return MusicStylesModel::IsSelectedRole;
    if (name == "PlaybackTracksModel")
        return PlaybackTracksModel::IsSelectedRole;
    if (name == "PlaylistsModel")
        return PlaylistsModel::IsSelectedRole;
    return -1;
}

// Reads through data(), as a view would. An invalid QVariant converts to false, so a role that
// yields no value gives an empty list. The ascending result can be compared directly with an
// expected list, whatever order the rows were selected in.
QList<int> RowsWhere(const QAbstractItemModel& model, int role)
{
    QList<int> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.data(model.index(row, 0), role).toBool())
            rows.append(row);
    }
    return rows;
}
