/*
 * Checks how the list models keep their selected, current and downloaded rows, and what they tell
 * the views when these change. The table-driven tests take their cases from the function of the
 * same name ending in _data. A typical test loads sample rows, sets the starting state, and then
 * attaches the signal recorders, so that the setup's own signals stay out of the comparison. It
 * then makes one change and compares both the rows that read true and the announced row ranges.
 * Calls by method name go through the meta-object, which also proves that the method can be
 * reached that way.
 */
#include "SelectionTest.h"

#include "Announcements.h"
#include "ModelFamily.h"

#include "ui/list_models/ObjectsModel.h"
#include "ui/list_models/PlaybackTracksModel.h"
#include "ui/list_models/PlaylistTracksModel.h"
#include "ui/list_models/PlaylistsModel.h"

#include <QTest>

using namespace UI::ListModels;

namespace {

// One announcement from the first to the last of five rows. A selection change is expected to
// cover the whole list, not just the rows that flip: moving from row 0 to row 2 still gives 0-4.
const QStringList kAllFiveRows {"0-4 []"};

// QVERIFY returns from the function it stands in, so this helper must be void, and a refused write
// ends the helper but not the calling test. In models that keep a single selected row, a later
// write replaces the earlier one, so lists of several rows suit the music styles.
void SelectRows(QAbstractItemModel* model, int role, const QList<int>& rows)
{
    for (int row : rows)
        QVERIFY(model->setData(model->index(row, 0), true, role));
}

// Sample rows 0 .. rowCount - 1, the given ones selected by the delegate's write, in order.
std::unique_ptr<QAbstractItemModel> WithSelectedRows(const QString& model, int rowCount, const QList<int>& rows)
{
    auto list = MakeModel(model);
    LoadSamples(list.get(), 0, rowCount);
    // The role comes from the model's name. With an empty row list nothing is written, and the
    // model stays as loaded.
    SelectRows(list.get(), SelectionRole(model), rows);
    return list;
}

// Tracks whose ids fit the int that the now-playing page passes.
void LoadTracksWithIds(PlaybackTracksModel& model, const QList<int>& ids)
{
    std::vector<Core::DataTypes::Playback::Track> tracks;
    for (int n = 0; n < ids.size(); ++n) {
        tracks.push_back(SampleTrack(n));
        // Only the id is replaced, since sample ids start at 5000000000 and do not fit an int. Ids
        // may repeat, which the duplicate case of playingTrackByIdentifier needs.
        tracks.back().id = ids.at(n);
    }
    model.loadTracks(tracks);
}

} // namespace

// Roles appear as plain numbers here, while the check reads through SelectionRole(). If a role's
// number moved, the write would land elsewhere and the case would fail. The "before" rows stand in
// the order they are written, the "after" rows in ascending order.
void SelectionTest::delegateWrites_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("role");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<QStringList>("changed");

    // The typed parameters turn braces such as {0} into the exact column types that QTest expects,
    // and the const char* model name is stored as a QString.
    const auto write = [](const char* name, const char* model, int role, const QList<int>& before, int row,
                          const QVariant& value, bool accepted, const QList<int>& after,
                          const QStringList& changed) {
        QTest::newRow(name) << model << role << before << row << value << accepted << after << changed;
    };
    const QStringList none;
    write("regions: row 2 over row 0", "RegionsModel", 9, {0}, 2, true, true, {2}, kAllFiveRows);
    write("regions: false on the selected row", "RegionsModel", 9, {0}, 0, false, true, {}, kAllFiveRows);
    // Writing the state a row already has is accepted, so setData() returns true, but nothing is
    // announced.
    write("regions: true on the selected row", "RegionsModel", 9, {0}, 0, true, true, {0}, none);
    write("regions: a number reads as a flag", "RegionsModel", 9, {}, 3, 1, true, {3}, kAllFiveRows);
    write("business types: row 3 over row 1", "BusinessTypesModel", 5, {1}, 3, true, true, {3}, kAllFiveRows);
    write("business types: false on the selected row", "BusinessTypesModel", 5, {1}, 1, false, true, {},
          kAllFiveRows);
    // Objects differ from regions and business types: false on the selected row is accepted but
    // leaves the row selected, so a delegate cannot clear the selection this way.
    write("objects: false on the selected row", "ObjectsModel", 10, {1}, 1, false, true, {1}, none);
    write("objects: true on the selected row", "ObjectsModel", 10, {1}, 1, true, true, {1}, none);
    write("objects: row 2 over row 1", "ObjectsModel", 10, {1}, 2, true, true, {2}, kAllFiveRows);
    // Music styles allow several selected rows. Rows 4 and 1 are selected first, the write adds
    // row 3, and the read-back gives 1, 3, 4.
    write("music styles: rows 4, 1 and 3", "MusicStylesModel", 3, {4, 1}, 3, true, true, {1, 3, 4}, kAllFiveRows);
    write("music styles: false on row 3", "MusicStylesModel", 3, {4, 1, 3}, 3, false, true, {1, 4}, kAllFiveRows);
    write("music styles: true on a selected row", "MusicStylesModel", 3, {1}, 1, true, true, {1}, none);
    write("playlists: role 6 of row 1 over row 0", "PlaylistsModel", 6, {0}, 1, true, true, {1}, kAllFiveRows);
    write("playlists: false on the selected row", "PlaylistsModel", 6, {0}, 0, false, true, {}, kAllFiveRows);
    // A role that is not writable makes setData() return false, and neither the selection nor the
    // views may notice.
    write("playlists: role 7", "PlaylistsModel", 7, {}, 1, true, false, {}, none);
    write("playing track: row 3 over row 0", "PlaybackTracksModel", 8, {0}, 3, true, true, {3}, kAllFiveRows);
    write("playing track: false on the playing row", "PlaybackTracksModel", 8, {0}, 0, false, true, {},
          kAllFiveRows);
}

// Starts from five rows with the given selection, makes one write, and checks the return value,
// the resulting rows and the signals separately. A write can be accepted and still change nothing,
// so no single one of these would be enough.
void SelectionTest::delegateWrites()
{
    QFETCH(QString, model);
    QFETCH(int, role);
    QFETCH(QList<int>, before);
    QFETCH(int, row);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QFETCH(QList<int>, after);
    QFETCH(QStringList, changed);

    const auto list = WithSelectedRows(model, 5, before);
    // Kept apart from the written role on purpose of the check: in the role 7 case the write goes
    // to 7, while the selection is still read from the model's own selection role.
    const int selectionRole = SelectionRole(model);
    Announcements announced(list.get());

    QCOMPARE(list->setData(list->index(row, 0), value, role), accepted);
    QCOMPARE(RowsWhere(*list, selectionRole), after);
    QCOMPARE(announced.Changed(), changed);
    // A flag change must not look like a change of structure, since a view reacts to inserted or
    // removed rows and to resets by rebuilding its items.
    QVERIFY(announced.Inserted().isEmpty() && announced.Removed().isEmpty());
    QCOMPARE(announced.Resets(), 0);
}

// The cases cover the direct method, whose rules differ from a delegate's write in some models.
// Indexes -1 and 5 lie just outside the five rows and must leave both the selection and the views
// alone.
void SelectionTest::setSelected_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("isSel");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<QStringList>("changed");

    const auto call = [](const char* name, const char* model, const QList<int>& before, int index, bool isSel,
                         const QList<int>& after, const QStringList& changed) {
        QTest::newRow(name) << model << before << index << isSel << after << changed;
    };
    const QStringList none;
    call("regions: true clears the other rows", "RegionsModel", {0}, 2, true, {2}, kAllFiveRows);
    call("regions: true on the selected row", "RegionsModel", {0}, 0, true, {0}, none);
    call("regions: false on the selected row", "RegionsModel", {0}, 0, false, {}, kAllFiveRows);
    call("regions: row count", "RegionsModel", {0}, 5, true, {0}, none);
    call("regions: -1", "RegionsModel", {0}, -1, true, {0}, none);
    call("business types: false on the selected row", "BusinessTypesModel", {1}, 1, false, {}, kAllFiveRows);
    call("music styles: false clears only its row", "MusicStylesModel", {1, 3}, 3, false, {1}, kAllFiveRows);
    call("music styles: false on a row not selected", "MusicStylesModel", {1, 3}, 2, false, {1, 3}, none);
    // Here true selects row 4 alone and drops rows 1 and 3, whereas a delegate's write of true
    // adds a row to those already selected.
    call("music styles: true clears the other rows", "MusicStylesModel", {1, 3}, 4, true, {4}, kAllFiveRows);
    // In playlists, false clears the selection whichever valid row it names: row 0 is selected,
    // the call names row 2, and no row stays selected. The playback model, by contrast, ignores
    // false on a row that is not playing.
    call("playlists: false on another row leaves none", "PlaylistsModel", {0}, 2, false, {}, kAllFiveRows);
    call("playlists: true on row 2", "PlaylistsModel", {0}, 2, true, {2}, kAllFiveRows);
    call("playlists: row count", "PlaylistsModel", {0}, 5, false, {0}, none);
    call("playing track: true on the playing row", "PlaybackTracksModel", {0}, 0, true, {0}, none);
    call("playing track: false on a row not playing", "PlaybackTracksModel", {0}, 1, false, {0}, none);
    call("playing track: true on row 1", "PlaybackTracksModel", {0}, 1, true, {1}, kAllFiveRows);
    call("playing track: false on the playing row", "PlaybackTracksModel", {0}, 0, false, {}, kAllFiveRows);
    call("playing track: -1", "PlaybackTracksModel", {0}, -1, true, {0}, none);
}

void SelectionTest::setSelected()
{
    QFETCH(QString, model);
    QFETCH(QList<int>, before);
    QFETCH(int, index);
    QFETCH(bool, isSel);
    QFETCH(QList<int>, after);
    QFETCH(QStringList, changed);

    const auto list = WithSelectedRows(model, 5, before);
    const int selectionRole = SelectionRole(model);
    Announcements announced(list.get());

    // The base class has no setSelected(), so the call goes by name and the argument types must
    // match the declaration. The result says only that the method was found and called, not that
    // the index was accepted, so the rows are checked afterwards.
    QVERIFY(QMetaObject::invokeMethod(list.get(), "setSelected", Q_ARG(int, index), Q_ARG(bool, isSel)));
    QCOMPARE(RowsWhere(*list, selectionRole), after);
    QCOMPARE(announced.Changed(), changed);
    QCOMPARE(announced.Resets(), 0);
}

// The slot name is a column because PlaylistsModel calls its reader selectedIndex, while the other
// models here use getSelectedIndex. With several rows selected the lowest is expected, so writing
// 4, 1 and 3 reads back as 1; with none it is -1.
void SelectionTest::selectedRowsReadBack_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("lowestSlot");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("lowest");

    const auto read = [](const char* name, const char* model, const char* slot, const QList<int>& selected,
                         int lowest) { QTest::newRow(name) << model << slot << selected << lowest; };
    read("regions: none", "RegionsModel", "getSelectedIndex", {}, -1);
    read("regions: row 2", "RegionsModel", "getSelectedIndex", {2}, 2);
    read("objects: row 4", "ObjectsModel", "getSelectedIndex", {4}, 4);
    read("business types: row 0", "BusinessTypesModel", "getSelectedIndex", {0}, 0);
    read("music styles: rows 4, 1 and 3", "MusicStylesModel", "getSelectedIndex", {4, 1, 3}, 1);
    read("music styles: none", "MusicStylesModel", "getSelectedIndex", {}, -1);
    read("playlists: row 3", "PlaylistsModel", "selectedIndex", {3}, 3);
    read("playlists: none", "PlaylistsModel", "selectedIndex", {}, -1);
}

void SelectionTest::selectedRowsReadBack()
{
    QFETCH(QString, model);
    QFETCH(QString, lowestSlot);
    QFETCH(QList<int>, selected);
    QFETCH(int, lowest);

    const auto list = WithSelectedRows(model, 5, selected);

    // Starts at -2 because -1 is a valid answer meaning no selection. A return value that was
    // never filled in therefore cannot pass for one.
    int lowestRow = -2;
    QVERIFY(QMetaObject::invokeMethod(list.get(), qPrintable(lowestSlot), Q_RETURN_ARG(int, lowestRow)));
    QCOMPARE(lowestRow, lowest);
    // Not every model has this reader, so the check runs where the meta-object lists the
    // signature. The text must be in normalized form, without spaces, or the lookup gives -1 and
    // the check is skipped silently.
    if (list->metaObject()->indexOfMethod("selected(int)") >= 0) {
        // The loop goes one step past both ends of the five rows, where the answer must be false.
        for (int row = -1; row <= 5; ++row) {
            bool isSelected = false;
            QVERIFY(QMetaObject::invokeMethod(list.get(), "selected", Q_RETURN_ARG(bool, isSelected),
                                              Q_ARG(int, row)));
            QCOMPARE(isSelected, selected.contains(row));
        }
    }
    if (list->metaObject()->indexOfMethod("getSelectedIndexes()") >= 0) {
        std::vector<int> rows;
        QVERIFY(QMetaObject::invokeMethod(list.get(), "getSelectedIndexes",
                                          Q_RETURN_ARG(std::vector<int>, rows)));
        // The expected rows are still in the order they were written, such as 4, 1, 3. Only they
        // are sorted, so the model itself has to return ascending rows.
        std::sort(selected.begin(), selected.end());
        QCOMPARE(QList<int>(rows.begin(), rows.end()), selected);
    }
}

// An empty code means the case selects by index, any other code means it selects by object, with
// the index unused. The list has six rows, as the test appends object 1 again after the five
// samples.
void SelectionTest::objectsSelectedByTheScreen_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<QStringList>("changed");

    const auto select = [](const char* name, const QList<int>& before, int index, const char* code,
                           const QList<int>& after, const QStringList& changed) {
        QTest::newRow(name) << before << index << code << after << changed;
    };
    const QStringList allRows {"0-5 []"};
    select("row 2", {0}, 2, "", {2}, allRows);
    select("the selected row", {2}, 2, "", {2}, {});
    select("-1", {0}, -1, "", {0}, {});
    select("row count", {0}, 6, "", {0}, {});
    select("code of row 2", {0}, -1, "code-2", {2}, allRows);
    // Rows 1 and 5 hold the same code, and both become selected with a single announcement.
    select("code of two rows", {0}, -1, "code-1", {1, 5}, allRows);
    // An unknown code still drops the old selection, so row 0 is cleared and announced. With
    // nothing selected beforehand, as in the next case, there is nothing to tell.
    select("unknown code", {0}, -1, "code-9", {}, allRows);
    select("unknown code, none selected", {}, -1, "code-9", {}, {});
}

void SelectionTest::objectsSelectedByTheScreen()
{
    QFETCH(QList<int>, before);
    QFETCH(int, index);
    QFETCH(QString, code);
    QFETCH(QList<int>, after);
    QFETCH(QStringList, changed);

    ObjectsModel model;
    LoadSamples(&model, 0, 5);
    // The same object a second time, as row 5.
    model.append(SampleObject(1));
    SelectRows(&model, ObjectsModel::IsSelectedRole, before);
    Announcements announced(&model);

    if (code.isEmpty()) {
        model.setSelected(index);
    } else {
        // Only the code is filled in, so the model has to find its rows by that field and not by
        // id or name.
        Core::DataTypes::Auth::PlaybackObject object;
        object.code = code.toStdString();
        model.setSelected(object);
    }
    QCOMPARE(RowsWhere(model, ObjectsModel::IsSelectedRole), after);
    // The lowest selected row is expected, or -1 for an empty list: rows 1 and 5 give 1.
    QCOMPARE(model.getSelectedIndex(), after.value(0, -1));
    QCOMPARE(announced.Changed(), changed);
    // Selecting by an almost empty object must not copy it over the stored record, so row 2 keeps
    // its code.
    QCOMPARE(QString::fromStdString(model.at(2).code), "code-2");
}

// In this model the value written to IsCurrentRole is the number of the row to make current, not a
// flag. With four rows, -1 to 3 are accepted, where -1 means none; 4, -2 and values that do not
// convert to a number are refused and leave the current row as it was.
void SelectionTest::currentTrackWrites_data()
{
    QTest::addColumn<qlonglong>("before");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qlonglong>("after");
    QTest::addColumn<QStringList>("changed");

    const auto write = [](const char* name, qlonglong before, const QVariant& value, bool accepted,
                          qlonglong after, const QStringList& changed) {
        QTest::newRow(name) << before << value << accepted << after << changed;
    };
    const QStringList allRows {"0-3 []"};
    write("row 2", -1, 2, true, 2, allRows);
    write("-1 makes no row current", 2, -1, true, -1, allRows);
    write("the last row as text", -1, "3", true, 3, allRows);
    write("the current row again", 2, 2, true, 2, {});
    write("row count", 2, 4, false, 2, {});
    write("-2", 2, -2, false, 2, {});
    write("not a number", 2, "вторая", false, 2, {});
    write("nothing", 2, QVariant(), false, 2, {});
}

void SelectionTest::currentTrackWrites()
{
    QFETCH(qlonglong, before);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QFETCH(qlonglong, after);
    QFETCH(QStringList, changed);

    PlaylistTracksModel model;
    LoadSamples(&model, 0, 4);
    QCOMPARE(RowsWhere(model, PlaylistTracksModel::IsCurrentRole), QList<int>());
    // Has to come before the recorders are attached, or the signal from setting the starting row
    // would be counted with those of the write under test.
    model.setCurrentIndex(before);
    Announcements announced(&model);
    QSignalSpy currentIndexChanged(&model, &PlaylistTracksModel::currentIndexChanged);

    // The write goes to row 1 in every case, yet the value alone decides the outcome: value 2
    // makes row 2 current.
    QCOMPARE(model.setData(model.index(1, 0), value, PlaylistTracksModel::IsCurrentRole), accepted);
    QCOMPARE(model.currentIndex(), after);
    QCOMPARE(RowsWhere(model, PlaylistTracksModel::IsCurrentRole),
             after < 0 ? QList<int>() : QList<int> {int(after)});
    QCOMPARE(announced.Changed(), changed);
    // The property's signal and the views' announcement go together: one of each for a real
    // change, neither for a repeated or refused value.
    QCOMPARE(currentIndexChanged.count(), changed.isEmpty() ? 0 : 1);
    if (!changed.isEmpty())
        QCOMPARE(currentIndexChanged.at(0).at(0).toLongLong(), after);
}

// Follows the index through the property and the invokable setter, which must share one state. The
// values set are 3, 1 and 1 again; the repeat is silent, so two signals arrive, carrying 3 and
// then 1.
void SelectionTest::currentIndexProperty()
{
    PlaylistTracksModel model;
    LoadSamples(&model, 0, 4);
    QCOMPARE(model.property("currentIndex").toLongLong(), -1LL);
    QSignalSpy currentIndexChanged(&model, &PlaylistTracksModel::currentIndexChanged);

    QVERIFY(model.setProperty("currentIndex", 3LL));
    QVERIFY(QMetaObject::invokeMethod(&model, "setCurrentIndex", Q_ARG(qlonglong, 1)));
    QVERIFY(QMetaObject::invokeMethod(&model, "setCurrentIndex", Q_ARG(qlonglong, 1)));

    QCOMPARE(currentIndexChanged.count(), 2);
    QCOMPARE(currentIndexChanged.at(0).at(0).toLongLong(), 3LL);
    QCOMPARE(currentIndexChanged.at(1).at(0).toLongLong(), 1LL);
    QCOMPARE(model.property("currentIndex").toLongLong(), 1LL);
    QCOMPARE(RowsWhere(model, PlaylistTracksModel::IsCurrentRole), QList<int> {1});
}

// Downloaded marks are independent of each other, so clearing row 2 keeps row 1. In contrast to a
// selection change, the announcement covers just the affected row, as in "2-2 []".
void SelectionTest::downloadedMarks_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<QStringList>("changed");

    const auto mark = [](const char* name, const QList<int>& before, int index, bool downloaded,
                         const QList<int>& after, const QStringList& changed) {
        QTest::newRow(name) << before << index << downloaded << after << changed;
    };
    mark("row 2 downloaded", {}, 2, true, {2}, {"2-2 []"});
    mark("row 2 again", {2}, 2, true, {2}, {});
    mark("row 2 no longer", {1, 2}, 2, false, {1}, {"2-2 []"});
    mark("row count", {}, 5, true, {}, {});
    mark("-1", {}, -1, true, {}, {});
}

void SelectionTest::downloadedMarks()
{
    QFETCH(QList<int>, before);
    QFETCH(int, index);
    QFETCH(bool, downloaded);
    QFETCH(QList<int>, after);
    QFETCH(QStringList, changed);

    PlaybackTracksModel model;
    LoadSamples(&model, 0, 5);
    for (int row : before)
        model.setDownloaded(row, true);
    Announcements announced(&model);

    model.setDownloaded(index, downloaded);
    QCOMPARE(RowsWhere(model, PlaybackTracksModel::IsDownloadedRole), after);
    QCOMPARE(announced.Changed(), changed);
    // Downloading a track must not mark it as playing, as the two flags belong to the same row but
    // are separate.
    QCOMPARE(RowsWhere(model, PlaybackTracksModel::IsSelectedRole), QList<int>());
}

// The ids 11, 12, 13, 12 sit in rows 0 to 3, so identifier 13 means row 2 and identifier 12 fits
// rows 1 and 3.
void SelectionTest::playingTrackByIdentifier_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("identifier");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<QStringList>("changed");

    const auto select = [](const char* name, const QList<int>& before, int identifier, const QList<int>& after,
                           const QStringList& changed) {
        QTest::newRow(name) << QList<int> {11, 12, 13, 12} << before << identifier << after << changed;
    };
    select("id of row 2", {0}, 13, {2}, {"0-3 []"});
    select("id of the playing row", {2}, 13, {2}, {});
    // An unknown id leaves the playing row as it is, unlike an unknown code in ObjectsModel, which
    // clears the selection.
    select("unknown id", {0}, 99, {0}, {});
    // Both matching rows are selected in turn, first 1 and then 3. This gives two announcements,
    // and the last match stays as the playing row.
    select("id of two rows: the last", {0}, 12, {3}, {"0-3 []", "0-3 []"});
}

void SelectionTest::playingTrackByIdentifier()
{
    QFETCH(QList<int>, ids);
    QFETCH(QList<int>, before);
    QFETCH(int, identifier);
    QFETCH(QList<int>, after);
    QFETCH(QStringList, changed);

    PlaybackTracksModel model;
    LoadTracksWithIds(model, ids);
    SelectRows(&model, PlaybackTracksModel::IsSelectedRole, before);
    Announcements announced(&model);

    QVERIFY(QMetaObject::invokeMethod(&model, "setSelectedByIdentifier", Q_ARG(int, identifier)));
    QCOMPARE(RowsWhere(model, PlaybackTracksModel::IsSelectedRole), after);
    QCOMPARE(announced.Changed(), changed);
}

// Clearing a filled model is told to the views as the removal of rows 0 to 2, not as a reset, and
// the playlist name is emptied with one signal. The flags set beforehand prove that loading the
// same tracks again starts without marks.
void SelectionTest::clearModelEmptiesRowsAndName()
{
    PlaybackTracksModel model;
    LoadSamples(&model, 0, 3);
    model.setSelected(1, true);
    model.setDownloaded(2, true);
    model.setPlaylistName("Утро «бодрое»");
    Announcements announced(&model);
    QSignalSpy nameChanged(&model, &PlaybackTracksModel::playlistNameChanged);

    QVERIFY(QMetaObject::invokeMethod(&model, "clearModel"));
    QCOMPARE(announced.Removed(), QStringList {"0-2"});
    QVERIFY(announced.Changed().isEmpty() && announced.Inserted().isEmpty());
    QCOMPARE(announced.Resets(), 0);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.playlistName(), QString());
    QCOMPARE(nameChanged.count(), 1);
    QCOMPARE(nameChanged.at(0).at(0).toString(), QString());

    // New rows carry none of the old flags.
    LoadSamples(&model, 0, 3);
    QCOMPARE(RowsWhere(model, PlaybackTracksModel::IsSelectedRole), QList<int>());
    QCOMPARE(RowsWhere(model, PlaybackTracksModel::IsDownloadedRole), QList<int>());
}

// With no rows to remove, clearModel() does nothing at all: the name stays "Вечер" and no signal
// is sent. Whoever needs the name emptied on an empty model has to set it separately.
void SelectionTest::clearModelOnAnEmptyModel()
{
    PlaybackTracksModel model;
    model.setPlaylistName("Вечер");
    Announcements announced(&model);
    QSignalSpy nameChanged(&model, &PlaybackTracksModel::playlistNameChanged);

    model.clearModel();
    QVERIFY(announced.None());
    QCOMPARE(nameChanged.count(), 0);
    QCOMPARE(model.property("playlistName").toString(), "Вечер");
}

// Setting the same name twice sends two signals, unlike the current index of PlaylistTracksModel,
// where a repeat is silent. Code connected to this signal must therefore cope with an unchanged
// name.
void SelectionTest::playlistNameTellsEveryCall()
{
    PlaybackTracksModel model;
    QCOMPARE(model.playlistName(), QString());
    QSignalSpy nameChanged(&model, &PlaybackTracksModel::playlistNameChanged);

    model.setPlaylistName("Утро");
    QVERIFY(QMetaObject::invokeMethod(&model, "setPlaylistName", Q_ARG(QString, "Утро")));
    QCOMPARE(nameChanged.count(), 2);
    QCOMPARE(nameChanged.at(1).at(0).toString(), "Утро");
    QCOMPARE(model.property("playlistName").toString(), "Утро");
}

void SelectionTest::resetAllSelectedTellsNothing_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("PlaybackTracksModel") << "PlaybackTracksModel";
    QTest::newRow("PlaylistsModel") << "PlaylistsModel";
}

// The flags are cleared without a signal, so views go on showing the old row until something else
// is announced. Here row 1 is cleared silently and row 2 selected next; the announced range 0-2
// covers both, which would fail if only the newly selected row were announced.
void SelectionTest::resetAllSelectedTellsNothing()
{
    QFETCH(QString, model);

    const auto list = WithSelectedRows(model, 3, {1});
    const int selectionRole = SelectionRole(model);
    Announcements announced(list.get());

    QVERIFY(QMetaObject::invokeMethod(list.get(), "resetAllSelected"));
    QVERIFY(announced.None());
    QCOMPARE(RowsWhere(*list, selectionRole), QList<int>());
    // The next selection tells the views of both rows at once.
    QVERIFY(list->setData(list->index(2, 0), true, selectionRole));
    QCOMPARE(announced.Changed(), QStringList {"0-2 []"});
}

// All writes go to row 0. "Shown" is what data() returns for the role, "stored" is what
// getObject() holds under the key, and the two can differ. Both are compared by type as well as by
// value.
void SelectionTest::playlistFieldWrites_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("shown");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("changed");

    const auto write = [](const char* name, int role, const QVariant& value, const QVariant& shown,
                          const char* key, const QVariant& stored, const QStringList& changed) {
        QTest::newRow(name) << role << value << shown << key << stored << changed;
    };
    const QStringList allRows {"0-2 []"};
    // The quotes and the percent sign must come back exactly as written, with nothing taken for
    // formatting.
    const QString name = "Новое «имя» 50%";
    write("identifier", 0, 8000000000LL, 8000000000LL, "identifier", 8000000000LL, allRows);
    write("identifier from text", 0, "42", 42LL, "identifier", 42LL, allRows);
    // Text that is not a number is accepted and stored as 0, whereas the current row of
    // PlaylistTracksModel refuses such a value.
    write("identifier not a number", 0, "сорок", 0LL, "identifier", 0LL, allRows);
    write("name", 1, name, name, "name", name, allRows);
    // Row 0 already has this name from the samples, so the write succeeds without an announcement.
    write("the same name", 1, "Плейлист 0", "Плейлист 0", "name", "Плейлист 0", {});
    write("image", 2, "", "", "imageUrl", "", allRows);
    // data() gives the size as text for display, 2048 / 1024 = 2, while getObject() keeps the
    // number of bytes.
    write("size", 3, 2048, "2 Кб", "contentSizeBytes", 2048LL, allRows);
    write("tracks count", 4, 12, 12LL, "tracksCount", 12LL, allRows);
    write("active", 5, false, false, "isActive", false, allRows);
    // An empty map does not convert to a flag and reads as false. Sample playlist 0 is active, so
    // this is a change and is announced.
    write("active not a flag", 5, QVariantMap(), false, "isActive", false, allRows);
}

void SelectionTest::playlistFieldWrites()
{
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(QVariant, shown);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QStringList, changed);

    PlaylistsModel model;
    LoadSamples(&model, 0, 3);
    Announcements announced(&model);

    QVERIFY(model.setData(model.index(0, 0), value, role));
    const QVariant read = model.data(model.index(0, 0), role);
    // QVariant compares numbers of different types by value, so an int 42 would equal a 64-bit 42.
    // The separate type check catches a field that changes its type.
    QCOMPARE(read.userType(), shown.userType());
    QCOMPARE(read, shown);
    const QVariant inObject = model.getObject(0).value(key);
    QCOMPARE(inObject.userType(), stored.userType());
    QCOMPARE(inObject, stored);
    QCOMPARE(announced.Changed(), changed);
    // A second model with the same samples serves as the reference for rows 1 and 2, compared in
    // every role the model names. Its records are allocated separately, so the write to row 0
    // cannot have altered them too.
    PlaylistsModel untouched;
    LoadSamples(&untouched, 0, 3);
    for (int row = 1; row < 3; ++row) {
        for (int id : model.roleNames().keys())
            QCOMPARE(model.data(model.index(row, 0), id), untouched.data(untouched.index(row, 0), id));
    }
}

// Refresh() announces all rows again on every call even though no data changed, so two calls give
// two full ranges. An empty model has no valid range to announce and stays silent.
void SelectionTest::playlistRefresh()
{
    PlaylistsModel model;
    Announcements announced(&model);
    model.Refresh();
    QVERIFY(announced.None());

    LoadSamples(&model, 0, 3);
    QVERIFY(QMetaObject::invokeMethod(&model, "Refresh"));
    QVERIFY(QMetaObject::invokeMethod(&model, "Refresh"));
    QCOMPARE(announced.Changed(), QStringList({"0-2 []", "0-2 []"}));
}
