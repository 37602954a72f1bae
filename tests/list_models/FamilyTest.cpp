/*
 * Runs the same checks over a family of list models, which MakeModel creates from a name in the
 * test data. Each _data function fills the table for the test of the same name, and Qt Test runs
 * that test once per table row. Samples are numbered, so a test can load a chosen stretch of them
 * and predict what a row holds, often by loading the same sample into a second model as reference.
 * Where signals are checked, Announcements is created after the preparing loads, so that it
 * records only the calls under test.
 */
#include "FamilyTest.h"

#include "Announcements.h"
#include "ModelFamily.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {

// A name added to ModelNames gets the tests that use this table without further edits here.
void AddModelRows()
{
    QTest::addColumn<QString>("model");
    for (const QString& name : ModelNames())
        QTest::newRow(qPrintable(name)) << name;
}

// Equal values of equal types: QVariant's own comparison takes 1 and 1LL and true as equal.
void CompareTyped(const QVariant& actual, const QVariant& expected)
{
    // The type is checked first, by name, so a failure prints readable types. A failing QCOMPARE
    // returns from this helper only: the test is marked as failed, but its caller carries on with
    // the next statement.
    QCOMPARE(QMetaType::typeName(actual.userType()), QMetaType::typeName(expected.userType()));
    QCOMPARE(actual, expected);
}

// Calls getObject by name through the meta-object, because the base class pointer does not offer
// it. The method must be invokable, take an int and return a QVariantMap.
QVariantMap ObjectOf(QAbstractItemModel* model, int row)
{
    QVariantMap object;
    const bool called = QMetaObject::invokeMethod(model, "getObject", Q_RETURN_ARG(QVariantMap, object),
                                                  Q_ARG(int, row));
    // An empty map is a proper answer for a row that does not exist, so a failed call must not
    // look like one; it ends the run instead.
    if (!called)
        qFatal("%s has no getObject slot", model->metaObject()->className());
    return object;
}

} // namespace

void FamilyTest::itemModelContract_data()
{
    AddModelRows();
}

// Takes a model through loading, appending, flagging and clearing while the tester checks its
// signals and indexes at each step. Optional methods are looked up by signature and skipped where
// a model has none.
void FamilyTest::itemModelContract()
{
    QFETCH(QString, model);

    const auto list = MakeModel(model);
    // The tester is attached before the first load so that it sees every row arrive. Declared
    // after the list, it is also destroyed before it.
    QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    LoadSamples(list.get(), 0, 3);
    LoadSamples(list.get(), 3, 2);
    // Even a model that replaces its rows has row 2 when the append is taken: the second load
    // leaves two rows and this adds the third. The flag writes below rely on that.
    AppendSample(list.get(), 5, true);
    const int selectionRole = SelectionRole(model);
    if (selectionRole >= 0) {
        QVERIFY(list->setData(list->index(1, 0), true, selectionRole));
        QVERIFY(list->setData(list->index(2, 0), true, selectionRole));
        // Setting and then clearing the flag on row 2 covers both directions of the write.
        QVERIFY(list->setData(list->index(2, 0), false, selectionRole));
    }
    const QMetaObject* meta = list->metaObject();
    // indexOfMethod needs the normalized signature, with exact types and no spaces or parameter
    // names. A different spelling returns -1 and the step would be skipped silently.
    if (meta->indexOfMethod("setCurrentIndex(qlonglong)") >= 0)
        QVERIFY(QMetaObject::invokeMethod(list.get(), "setCurrentIndex", Q_ARG(qlonglong, 2)));
    if (meta->indexOfMethod("setDownloaded(int,bool)") >= 0)
        QVERIFY(QMetaObject::invokeMethod(list.get(), "setDownloaded", Q_ARG(int, 2), Q_ARG(bool, true)));
    if (meta->indexOfMethod("Refresh()") >= 0)
        QVERIFY(QMetaObject::invokeMethod(list.get(), "Refresh"));
    // Clearing comes after the other calls so that those still have rows to work on.
    if (meta->indexOfMethod("clearModel()") >= 0)
        QVERIFY(QMetaObject::invokeMethod(list.get(), "clearModel"));
    // Replacing with nothing empties the models that replace; the others append nothing.
    LoadSamples(list.get(), 0, 0);
    // The class name includes the namespace, so this also proves that MakeModel built the model
    // that was asked for.
    QCOMPARE(QString(meta->className()), "UI::ListModels::" + model);
    QCOMPARE(list->columnCount(), 1);
}

void FamilyTest::roleIds_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QList<int>>("ids");

    // The ids are written in ascending order because the test sorts what it gets. They are plain
    // numbers, so renumbering a model's roles fails here and in the other tables that use them.
    QTest::newRow("RegionsModel") << "RegionsModel" << QList<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("ObjectsModel, no 7") << "ObjectsModel" << QList<int> {0, 1, 2, 3, 4, 5, 6, 8, 9, 10};
    QTest::newRow("BusinessTypesModel") << "BusinessTypesModel" << QList<int> {0, 1, 2, 3, 4, 5};
    QTest::newRow("MusicStylesModel") << "MusicStylesModel" << QList<int> {0, 1, 2, 3};
    QTest::newRow("StringsModel") << "StringsModel" << QList<int> {0};
    QTest::newRow("AdsModel") << "AdsModel" << QList<int> {0, 1};
    QTest::newRow("AppLogModel") << "AppLogModel" << QList<int> {0};
    QTest::newRow("PlaybackTracksModel") << "PlaybackTracksModel" << QList<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("PlaylistTracksModel") << "PlaylistTracksModel" << QList<int> {0, 1, 2, 3, 4};
    QTest::newRow("PlaylistsModel") << "PlaylistsModel" << QList<int> {0, 1, 2, 3, 4, 5, 6};
}

void FamilyTest::roleIds()
{
    QFETCH(QString, model);
    QFETCH(QList<int>, ids);

    // roleNames() is a hash with no fixed order, hence the sort. The list must match exactly: a
    // model that also passed on Qt's default role names would fail, as StringsModel may have id 0
    // only.
    QList<int> actual = MakeModel(model)->roleNames().keys();
    std::sort(actual.begin(), actual.end());
    QCOMPARE(actual, ids);
}

// Lists what row 0 returns for each role when it holds sample 0, plus the id just past the last
// role, which must have neither a name nor a value.
void FamilyTest::values_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("roleName");
    QTest::addColumn<QVariant>("value");

    // The value keeps the type of its literal, and CompareTyped checks that type: 10 expects an
    // int, 3000000000LL a long long and quoted text a QString. Dropping an LL or changing a number
    // to text changes what the test demands.
    const auto row = [](const char* model, int role, const char* roleName, const QVariant& value) {
        QTest::addRow("%s %d %s", model, role, roleName) << model << role << roleName << value;
    };
    row("RegionsModel", 0, "identifier", 10);
    row("RegionsModel", 1, "name", "Регион «0»");
    row("RegionsModel", 2, "url", "https://region0.example.com/api/");
    row("RegionsModel", 3, "email", "support0@example.com");
    row("RegionsModel", 4, "phone", "+7 900 000-00-00");
    row("RegionsModel", 5, "countryCode", "+70");
    row("RegionsModel", 6, "maxPhoneLenght", 10);
    row("RegionsModel", 7, "privacyPolicyUrl", "https://region0.example.com/privacy.pdf");
    row("RegionsModel", 8, "landingUrl", "https://region0.example.com");
    row("RegionsModel", 9, "isSelected", false);
    row("RegionsModel", 10, "", QVariant());
    row("ObjectsModel", 0, "identifier", 20);
    row("ObjectsModel", 1, "name", "Кафе «Ромашка» №0");
    row("ObjectsModel", 2, "address", "ул. Ленина, 0");
    row("ObjectsModel", 3, "code", "code-0");
    row("ObjectsModel", 4, "contractNumber", "Д-0/24");
    row("ObjectsModel", 5, "imageUrl", "https://img.example.com/object0.png");
    row("ObjectsModel", 6, "logoUrl", "https://img.example.com/logo0.png");
    // Id 7 is a gap between two real roles, so it must act like an id past the end.
    row("ObjectsModel", 7, "", QVariant());
    row("ObjectsModel", 8, "disablePlayerControl", true);
    row("ObjectsModel", 9, "organizationName", "ООО \"Ромашка 0\"");
    row("ObjectsModel", 10, "isSelected", false);
    row("ObjectsModel", 11, "", QVariant());
    row("BusinessTypesModel", 0, "identifier", 30);
    row("BusinessTypesModel", 1, "name", "Кофейня 0");
    row("BusinessTypesModel", 2, "coverUrl", "https://img.example.com/cover0.png");
    row("BusinessTypesModel", 3, "darkThemeIconUrl", "https://img.example.com/dark0.svg");
    row("BusinessTypesModel", 4, "lightThemeIconUrl", "https://img.example.com/light0.svg");
    row("BusinessTypesModel", 5, "isSelected", false);
    row("BusinessTypesModel", 6, "", QVariant());
    row("MusicStylesModel", 0, "identifier", 40);
    row("MusicStylesModel", 1, "name", "Джаз 0");
    row("MusicStylesModel", 2, "coverUrl", "https://img.example.com/style0.png");
    row("MusicStylesModel", 3, "isSelected", false);
    row("MusicStylesModel", 4, "", QVariant());
    row("StringsModel", 0, "name", "Москва 0");
    row("StringsModel", 1, "", QVariant());
    row("AdsModel", 0, "name", "Песня 0");
    row("AdsModel", 1, "path", "music/track0.mp3");
    row("AdsModel", 2, "", QVariant());
    row("AppLogModel", 0, "rowValue", "01.02.2024 10:00:00: Строка 0");
    row("AppLogModel", 1, "", QVariant());
    // These numbers do not fit a 32-bit int, so a model that narrows one on the way to the view
    // returns a different value.
    row("PlaybackTracksModel", 0, "identifier", 5000000000LL);
    row("PlaybackTracksModel", 1, "path", "music/track0.mp3");
    row("PlaybackTracksModel", 2, "name", "Песня 0");
    row("PlaybackTracksModel", 3, "author", "Исполнитель 0");
    row("PlaybackTracksModel", 4, "imageUrl", "https://img.example.com/track0.png");
    row("PlaybackTracksModel", 5, "type", "music");
    row("PlaybackTracksModel", 6, "fileSizeBytes", 3000000000LL);
    row("PlaybackTracksModel", 7, "shopIdentifier", 4000000000LL);
    row("PlaybackTracksModel", 8, "isSelected", false);
    row("PlaybackTracksModel", 9, "isDownloaded", false);
    row("PlaybackTracksModel", 10, "", QVariant());
    row("PlaylistTracksModel", 0, "identifier", 6000000000LL);
    row("PlaylistTracksModel", 1, "name", "Трек 0");
    row("PlaylistTracksModel", 2, "author", "Автор 0");
    row("PlaylistTracksModel", 3, "imageUrl", "https://img.example.com/photo0.jpg");
    row("PlaylistTracksModel", 4, "isCurrent", false);
    row("PlaylistTracksModel", 5, "", QVariant());
    row("PlaylistsModel", 0, "identifier", 7000000000LL);
    row("PlaylistsModel", 1, "name", "Плейлист 0");
    row("PlaylistsModel", 2, "imageUrl", "https://img.example.com/playlist0.png");
    // The role gives the size as text: 1610612736 bytes / 1024 / 1024 / 1024 = 1.5. The plain
    // number is available from getObject, as the rowObjects table shows.
    row("PlaylistsModel", 3, "contentSizeBytes", "1.5 Гб");
    row("PlaylistsModel", 4, "tracksCount", 3000000000LL);
    // Active and selected are separate flags; this sample has the first without the second.
    row("PlaylistsModel", 5, "isActive", true);
    row("PlaylistsModel", 6, "isSelected", false);
    row("PlaylistsModel", 7, "", QVariant());
    // A negative id is what a failed search by role name can produce, so it must read as nothing.
    row("PlaylistsModel", -1, "", QVariant());
}

void FamilyTest::values()
{
    QFETCH(QString, model);
    QFETCH(int, role);
    QFETCH(QString, roleName);
    QFETCH(QVariant, value);

    const auto list = MakeModel(model);
    // Two samples fill rows 0 and 1, which makes row 2 the first one past the end in the checks
    // below.
    LoadSamples(list.get(), 0, 2);
    // A role the model lacks gives an empty byte array, which equals the empty name in the table.
    QCOMPARE(QString::fromUtf8(list->roleNames().value(role)), roleName);
    CompareTyped(list->data(list->index(0, 0), role), value);
    QVERIFY(!list->data(list->index(2, 0), role).isValid());
    QVERIFY(!list->data(list->index(-1, 0), role).isValid());
}

// The accepted column is only the answer of setData. Whatever the answer, the test expects the
// values to stay as they were and no signal to be sent.
void FamilyTest::writesOfOtherRoles_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("accepted");

    // The first four rows expect true from models that still change nothing, so callers cannot
    // take true as proof of a stored value.
    QTest::newRow("StringsModel takes any role") << "StringsModel" << 0 << true;
    QTest::newRow("StringsModel takes a role it lacks") << "StringsModel" << 7 << true;
    QTest::newRow("AdsModel path") << "AdsModel" << 1 << true;
    QTest::newRow("AppLogModel rowValue") << "AppLogModel" << 0 << true;
    QTest::newRow("RegionsModel name") << "RegionsModel" << 1 << false;
    QTest::newRow("ObjectsModel identifier") << "ObjectsModel" << 0 << false;
    QTest::newRow("BusinessTypesModel name") << "BusinessTypesModel" << 1 << false;
    QTest::newRow("MusicStylesModel name") << "MusicStylesModel" << 1 << false;
    // The downloaded flag is readable as a role but refused here; it is set through setDownloaded
    // instead.
    QTest::newRow("PlaybackTracksModel isDownloaded") << "PlaybackTracksModel" << 9 << false;
    QTest::newRow("PlaybackTracksModel name") << "PlaybackTracksModel" << 2 << false;
    QTest::newRow("PlaylistTracksModel name") << "PlaylistTracksModel" << 1 << false;
    QTest::newRow("PlaylistsModel 7") << "PlaylistsModel" << 7 << false;
}

void FamilyTest::writesOfOtherRoles()
{
    QFETCH(QString, model);
    QFETCH(int, role);
    QFETCH(bool, accepted);

    const auto list = MakeModel(model);
    LoadSamples(list.get(), 0, 3);
    // The untouched twin holds the same three samples, so any difference between the two must come
    // from the write.
    const auto reference = MakeModel(model);
    LoadSamples(reference.get(), 0, 3);
    Announcements announced(list.get());

    // The middle row has a neighbour on each side, so a write that lands one row off is found by
    // the comparison below.
    QCOMPARE(list->setData(list->index(1, 0), "Новое", role), accepted);
    QVERIFY(announced.None());
    for (int row = 0; row < 3; ++row) {
        for (int id : list->roleNames().keys())
            QCOMPARE(list->data(list->index(row, 0), id), reference->data(reference->index(row, 0), id));
    }
}

void FamilyTest::outsideTheRows_data()
{
    AddModelRows();
}

// Checks reads and writes just before the first row and just after the last, and that the refused
// writes send no signal.
void FamilyTest::outsideTheRows()
{
    QFETCH(QString, model);

    const auto list = MakeModel(model);
    // In an empty model even row 0 is outside, so the writes must fail before anything is loaded.
    for (int id : list->roleNames().keys())
        QVERIFY(!list->setData(list->index(0, 0), true, id));
    LoadSamples(list.get(), 0, 3);
    Announcements announced(list.get());
    for (int id : list->roleNames().keys()) {
        // The value is true because flag roles would take it on a real row, so only the row number
        // can be the reason for refusal.
        QVERIFY(!list->setData(list->index(3, 0), true, id));
        QVERIFY(!list->setData(list->index(-1, 0), true, id));
        QVERIFY(!list->data(list->index(3, 0), id).isValid());
    }
    QVERIFY(announced.None());
    // A list: rows have no rows below them.
    QCOMPARE(list->rowCount(list->index(0, 0)), 0);
    // The refused writes must not have added a row either.
    QCOMPARE(list->rowCount(), 3);
}

// The keys of getObject are a contract of their own and need not match the role names or cover all
// roles. Models listed here must have that method, since ObjectOf ends the run without it.
void FamilyTest::rowObjects_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QVariantMap>("object");

    // Two of the ten roles are expected, and the keys are compared exactly, so adding a third to
    // the object fails this row.
    QTest::newRow("RegionsModel") << "RegionsModel"
                                  << QVariantMap {{"identifier", 10}, {"name", "Регион «0»"}};
    QTest::newRow("BusinessTypesModel")
        << "BusinessTypesModel"
        << QVariantMap {{"identifier", 30},
                        {"name", "Кофейня 0"},
                        {"coverUrl", "https://img.example.com/cover0.png"},
                        {"darkThemeIconUrl", "https://img.example.com/dark0.svg"},
                        {"lightThemeIconUrl", "https://img.example.com/light0.svg"}};
    QTest::newRow("MusicStylesModel, the cover as imageUrl")
        << "MusicStylesModel"
        << QVariantMap {{"identifier", 40}, {"name", "Джаз 0"}, {"imageUrl", "https://img.example.com/style0.png"}};
    QTest::newRow("PlaybackTracksModel, the image as image")
        << "PlaybackTracksModel"
        << QVariantMap {{"identifier", 5000000000LL},
                        {"path", "music/track0.mp3"},
                        {"name", "Песня 0"},
                        {"author", "Исполнитель 0"},
                        {"image", "https://img.example.com/track0.png"},
                        {"type", "music"},
                        {"fileSizeBytes", 3000000000LL},
                        {"shopIdentifier", 4000000000LL},
                        {"isSelected", false},
                        {"isDownloaded", false}};
    QTest::newRow("PlaylistTracksModel")
        << "PlaylistTracksModel"
        << QVariantMap {{"identifier", 6000000000LL},
                        {"name", "Трек 0"},
                        {"author", "Автор 0"},
                        {"imageUrl", "https://img.example.com/photo0.jpg"},
                        {"isCurrent", false}};
    // The size is the number of bytes here, while the role of the same name returns the text "1.5
    // Гб".
    QTest::newRow("PlaylistsModel, the size as bytes")
        << "PlaylistsModel"
        << QVariantMap {{"identifier", 7000000000LL},
                        {"name", "Плейлист 0"},
                        {"imageUrl", "https://img.example.com/playlist0.png"},
                        {"contentSizeBytes", 1610612736LL},
                        {"tracksCount", 3000000000LL},
                        {"isActive", true},
                        {"isSelected", false}};
}

void FamilyTest::rowObjects()
{
    QFETCH(QString, model);
    QFETCH(QVariantMap, object);

    const auto list = MakeModel(model);
    // Row 0 of an empty model must give an empty map, just like the rows outside the loaded ones
    // below.
    QVERIFY(ObjectOf(list.get(), 0).isEmpty());
    LoadSamples(list.get(), 0, 2);
    const QVariantMap actual = ObjectOf(list.get(), 0);
    // QMap keeps its keys sorted, so the two lists compare directly. Checking them first reports a
    // missing or extra key as such, before the values are compared.
    QCOMPARE(actual.keys(), object.keys());
    for (const QString& key : object.keys())
        CompareTyped(actual.value(key), object.value(key));
    QVERIFY(ObjectOf(list.get(), 2).isEmpty());
    QVERIFY(ObjectOf(list.get(), -1).isEmpty());
}

// Describes one load per row: how many rows exist before it, how many samples it brings, the row
// ranges it must announce, which sample ends up in row 0 and which rows are still selected.
void FamilyTest::loads_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("rowsBefore");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("inserted");
    QTest::addColumn<int>("firstSample");
    QTest::addColumn<QList<int>>("selectedAfter");

    const auto load = [](const QString& model, const char* what, int rowsBefore, int loaded,
                         const QStringList& removed, const QStringList& inserted, int firstSample,
                         const QList<int>& selectedAfter) {
        QTest::addRow("%s %s", qPrintable(model), what)
            << model << rowsBefore << loaded << removed << inserted << firstSample << selectedAfter;
    };
    // One entry per row means that the model announces each row by itself; a single "0-2" would be
    // one insertion of three rows.
    const QStringList threeRows {"0-0", "1-1", "2-2"};
    for (const QString appending : {"RegionsModel", "BusinessTypesModel"}) {
        load(appending, "into an empty model", 0, 3, {}, threeRows, 0, {});
        // Rows 0 to 2 stay, so the new ones land at 3 and 4, row 0 still holds sample 0 and its
        // flag survives.
        load(appending, "after its rows, which keep their flags", 3, 2, {}, {"3-3", "4-4"}, 0, {0});
        // Loading nothing must send no signal at all.
        load(appending, "nothing", 3, 0, {}, {}, 0, {0});
    }
    for (const QString appending : {"AdsModel", "PlaylistTracksModel"}) {
        load(appending, "into an empty model", 0, 3, {}, threeRows, 0, {});
        load(appending, "after its rows", 3, 2, {}, {"3-3", "4-4"}, 0, {});
    }
    for (const QString replacing : {"ObjectsModel", "MusicStylesModel", "PlaybackTracksModel", "PlaylistsModel",
                                    "StringsModel"}) {
        load(replacing, "into an empty model", 0, 3, {}, threeRows, 0, {});
        // The old rows go in one range, then the new ones come one by one. The load starts at
        // sample 3, so row 0 now holds that sample, and the old flag is gone.
        load(replacing, "over its rows, without their flags", 3, 2, {"0-2"}, {"0-0", "1-1"}, 3, {});
        load(replacing, "nothing over its rows", 3, 0, {"0-2"}, {}, 0, {});
        // With no old rows there is no range to remove, so no removal may be announced.
        load(replacing, "nothing into an empty model", 0, 0, {}, {}, 0, {});
    }
    // The log announces a whole batch as one range: two lines after three rows give "3-4", not
    // "3-3" and "4-4".
    load("AppLogModel", "three lines at once", 0, 3, {}, {"0-2"}, 0, {});
    load("AppLogModel", "after its rows", 3, 2, {}, {"3-4"}, 0, {});
}

void FamilyTest::loads()
{
    QFETCH(QString, model);
    QFETCH(int, rowsBefore);
    QFETCH(int, loaded);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, inserted);
    QFETCH(int, firstSample);
    QFETCH(QList<int>, selectedAfter);

    const auto list = MakeModel(model);
    const int selectionRole = SelectionRole(model);
    if (rowsBefore > 0) {
        LoadSamples(list.get(), 0, rowsBefore);
        // Row 0 is flagged before the load to show whether flags outlive it.
        if (selectionRole >= 0)
            QVERIFY(list->setData(list->index(0, 0), true, selectionRole));
    }
    Announcements announced(list.get());

    // Numbering goes on from rowsBefore, so new samples differ from the old ones and row 0 reveals
    // whether it was replaced.
    LoadSamples(list.get(), rowsBefore, loaded);
    QCOMPARE(announced.Removed(), removed);
    QCOMPARE(announced.Inserted(), inserted);
    QCOMPARE(announced.Changed(), QStringList());
    QCOMPARE(announced.Resets(), 0);
    // An announced removal means that the rows were replaced. With 3 rows and 2 loaded, an adding
    // model ends with 5 and a replacing one with 2.
    const int rowsAfter = removed.isEmpty() ? rowsBefore + loaded : loaded;
    QCOMPARE(list->rowCount(), rowsAfter);
    if (rowsAfter > 0) {
        const auto reference = MakeModel(model);
        LoadSamples(reference.get(), firstSample, 1);
        // Role 0 is an identifier or a text that differs between samples, so it is enough to tell
        // which sample the row holds.
        QCOMPARE(list->data(list->index(0, 0), 0), reference->data(reference->index(0, 0), 0));
    }
    if (selectionRole >= 0)
        QCOMPARE(RowsWhere(*list, selectionRole), selectedAfter);
}

void FamilyTest::appendTakesItsFlag_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("flagRole");
    QTest::addColumn<QList<int>>("flagged");
    QTest::addColumn<QStringList>("changed");

    // Rows 1 and 2 are appended with the flag and row 0 without. In most models a new flagged row
    // leaves earlier flags alone, and since it arrives already flagged, no change is announced.
    const QList<int> lastTwo {1, 2};
    QTest::newRow("RegionsModel") << "RegionsModel" << 9 << lastTwo << QStringList();
    QTest::newRow("ObjectsModel") << "ObjectsModel" << 10 << lastTwo << QStringList();
    QTest::newRow("BusinessTypesModel") << "BusinessTypesModel" << 5 << lastTwo << QStringList();
    QTest::newRow("MusicStylesModel") << "MusicStylesModel" << 3 << lastTwo << QStringList();
    // One append sets both the selected and the downloaded flag, so the same calls are checked
    // twice, once per role.
    QTest::newRow("PlaybackTracksModel selected") << "PlaybackTracksModel" << 8 << lastTwo << QStringList();
    QTest::newRow("PlaybackTracksModel downloaded") << "PlaybackTracksModel" << 9 << lastTwo << QStringList();
    QTest::newRow("PlaylistsModel") << "PlaylistsModel" << 6 << lastTwo << QStringList();
    // One row is current; the row that was current before is no longer, so all rows are told.
    QTest::newRow("PlaylistTracksModel") << "PlaylistTracksModel" << 4 << QList<int> {2}
                                         << QStringList {"0-1 []", "0-2 []"};
}

void FamilyTest::appendTakesItsFlag()
{
    QFETCH(QString, model);
    QFETCH(int, flagRole);
    QFETCH(QList<int>, flagged);
    QFETCH(QStringList, changed);

    const auto list = MakeModel(model);
    // Nothing is loaded first, so the spies hold the three appends and nothing else.
    Announcements announced(list.get());
    QVERIFY(AppendSample(list.get(), 0, false));
    QVERIFY(AppendSample(list.get(), 1, true));
    QVERIFY(AppendSample(list.get(), 2, true));
    QCOMPARE(announced.Inserted(), QStringList({"0-0", "1-1", "2-2"}));
    // Where only one row can be current, each flagged append announces all rows present at that
    // moment: "0-1 []" after the second, "0-2 []" after the third. The first append carries no
    // flag and announces no change.
    QCOMPARE(announced.Changed(), changed);
    QCOMPARE(announced.Resets(), 0);
    QCOMPARE(RowsWhere(*list, flagRole), flagged);
    const auto reference = MakeModel(model);
    LoadSamples(reference.get(), 2, 1);
    // Sample 2 is alone in the reference, so its row 0 is compared with row 2 here.
    QCOMPARE(list->data(list->index(2, 0), 0), reference->data(reference->index(0, 0), 0));
}
