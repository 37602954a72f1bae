/*
 * Feeds texts and sizes into the list models and checks what comes out through data(), getObject()
 * and at(). The data-driven tests take their rows from the matching _data function, which Qt Test
 * runs first, and QFETCH picks the values up by column name. Every check builds its own models
 * from sample records and overwrites just the fields under test, so no state passes from one test
 * to another. The log checks also attach an announcement recorder to the model, and whether it is
 * attached before or after a load decides which insertions it sees.
 */
#include "TextsTest.h"

#include "Announcements.h"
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

#include <QTest>

using namespace UI::ListModels;

namespace {

// Reads one role of every row through data(), top to bottom, so a single comparison covers the
// values, their order and the row count. An empty model gives an empty list.
QStringList Column(const QAbstractItemModel& model, int role)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.data(model.index(row, 0), role).toString());
    return values;
}

} // namespace

void TextsTest::contentSizeText_data()
{
    // The type streamed into a row must be exactly the column's type, or Qt Test stops on an
    // assertion. Hence the LL suffixes and the qlonglong casts around the products with a
    // fraction, which are doubles.
    QTest::addColumn<qlonglong>("bytes");
    QTest::addColumn<QString>("text");

    const qlonglong kb = 1024;
    const qlonglong mb = kb * 1024;
    const qlonglong gb = mb * 1024;
    QTest::newRow("0") << 0LL << "0 байт";
    QTest::newRow("1023") << 1023LL << "1023 байт";
    QTest::newRow("1 KiB") << kb << "1 Кб";
    // Below 1 GiB the size is cut to whole units, not rounded: 1048575 / 1024 is 1023.999, yet the
    // text stays at 1023 and does not move on to the next unit.
    QTest::newRow("1 MiB - 1") << mb - 1 << "1023 Кб";
    QTest::newRow("1 MiB") << mb << "1 Мб";
    QTest::newRow("1 GiB - 1") << gb - 1 << "1023 Мб";
    QTest::newRow("1 GiB") << gb << "1 Гб";
    // From 1 GiB on there is one decimal, dropped when it is zero: 1.04 rounds to 1.0 and shows as
    // 1.
    QTest::newRow("1.04 GiB") << qlonglong(1.04 * gb) << "1 Гб";
    // 1.25 is exact in binary, so this is a true tie. It tells rounding half up (1.3) from
    // rounding half to even (1.2).
    QTest::newRow("1.25 GiB rounds up") << qlonglong(1.25 * gb) << "1.3 Гб";
    QTest::newRow("1.5 GiB") << qlonglong(1.5 * gb) << "1.5 Гб";
    QTest::newRow("2 GiB") << 2 * gb << "2 Гб";
}

void TextsTest::contentSizeText()
{
    QFETCH(qlonglong, bytes);
    QFETCH(QString, text);

    Core::DataTypes::Playlists::Playlist playlist = SamplePlaylist(0);
    playlist.content_size_bytes = bytes;
    PlaylistsModel model;
    model.append(playlist);
    QCOMPARE(model.data(model.index(0, 0), PlaylistsModel::ContentSizeBytesRole).toString(), text);
    // The text exists for the role only; getObject() must still hand out the exact byte count.
    QCOMPARE(model.getObject(0).value("contentSizeBytes").toLongLong(), bytes);
}

void TextsTest::appLogLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("replaceTabs");
    QTest::addColumn<QStringList>("rows");

    // A line feed separates rows and does not end them, so three terminated lines make four rows,
    // the last one empty. By the same rule an empty text makes one empty row.
    QTest::newRow("three lines, each ending in a line feed")
        << "01.02.2024 10:00:00: Старт\n\tшаг\nконец\n" << false
        << QStringList {"01.02.2024 10:00:00: Старт", "\tшаг", "конец", ""};
    QTest::newRow("empty text") << "" << false << QStringList {""};
    QTest::newRow("consecutive line feeds") << "а\n\nб" << false << QStringList {"а", "", "б"};
    QTest::newRow("tabs kept") << "\tшаг\tдва" << false << QStringList {"\tшаг\tдва"};
    // Each tab becomes one blank and runs are not merged: the two tabs before the last word leave
    // two blanks.
    QTest::newRow("tabs as blanks") << "\tшаг\t\tдва\n" << true << QStringList {" шаг  два", ""};
    QTest::newRow("a carriage return stays") << "а\r\nб" << false << QStringList {"а\r", "б"};
}

void TextsTest::appLogLines()
{
    QFETCH(QString, text);
    QFETCH(bool, replaceTabs);
    QFETCH(QStringList, rows);

    AppLogModel model;
    Announcements announced(&model);
    model.loadAppLog(text, replaceTabs);
    QCOMPARE(Column(model, AppLogModel::RowValueRole), rows);
    // All rows must arrive in one announced insertion, "0-3" for the four rows of the first case.
    // The last index never falls below 0, since even an empty text gives a row.
    QCOMPARE(announced.Inserted(), QStringList {QString("0-%1").arg(rows.size() - 1)});
}

void TextsTest::appLogAppends()
{
    AppLogModel model;
    model.loadAppLog("первая\n", false);
    // Attached after the first load, so that only the second insertion is recorded.
    Announcements announced(&model);
    model.loadAppLog("вторая\nтретья", false);
    // Loading adds to the rows already there. The empty row left by the final line feed of the
    // first text stays as row 1 and is not joined with the next line, so the new rows are 2 and 3.
    QCOMPARE(Column(model, AppLogModel::RowValueRole), QStringList({"первая", "", "вторая", "третья"}));
    QCOMPARE(announced.Inserted(), QStringList {"2-3"});
}

void TextsTest::trackNameSplit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownAuthor");

    QTest::newRow("A - B") << "A - B" << "" << "B" << "A";
    QTest::newRow("no hyphen") << "Группа крови" << "" << "Группа крови" << "";
    // A given author switches the split off, and the name keeps its hyphen.
    QTest::newRow("an author given") << "A - B" << "Кино" << "A - B" << "Кино";
    QTest::newRow("Cyrillic") << "Кино - Группа крови" << "" << "Группа крови" << "Кино";
    QTest::newRow("no blanks") << "A-B" << "" << "B" << "A";
    QTest::newRow("blanks around") << "  A  -\tB  " << "" << "B" << "A";
    QTest::newRow("a second hyphen drops the rest") << "A - B - C" << "" << "B" << "A";
    QTest::newRow("hyphen first") << "- B" << "" << "B" << "";
    QTest::newRow("hyphen last") << "A -" << "" << "" << "A";
    // The title is what lies between the first and second hyphen, here nothing. The same rule
    // drops C from "A - B - C".
    QTest::newRow("two hyphens together") << "A--B" << "" << "" << "A";
}

void TextsTest::trackNameSplit()
{
    QFETCH(QString, name);
    QFETCH(QString, author);
    QFETCH(QString, shownName);
    QFETCH(QString, shownAuthor);

    Core::DataTypes::Playback::Track track = SampleTrack(0);
    track.name = name.toStdString();
    track.author = author.toStdString();
    PlaybackTracksModel model;
    model.loadTracks({track});
    QCOMPARE(model.data(model.index(0, 0), PlaybackTracksModel::NameRole).toString(), shownName);
    QCOMPARE(model.data(model.index(0, 0), PlaybackTracksModel::AuthorRole).toString(), shownAuthor);
    // at() has to return the split name too, so code working on the track itself sees the same
    // title as the view.
    QCOMPARE(QString::fromStdString(model.at(0).name), shownName);
    QCOMPARE(model.getObject(0).value("author").toString(), shownAuthor);
}

void TextsTest::textsComeBackUnchanged_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("Cyrillic") << "Кафе «Ёлочка» — ул. Щорса, д. 5";
    QTest::newRow("quotes") << "\"двойные\" и 'одинарные' \\\"";
    // Would be altered if the text were ever used as a pattern for QString::arg() or printf().
    QTest::newRow("percent signs") << "100% %1 %2 %s %% %n";
    // The note takes two UTF-16 units in a QString and four bytes in UTF-8, so it breaks if either
    // conversion handles units one by one.
    QTest::newRow("beyond the basic plane") << "Музыка 🎵";
}

void TextsTest::textsComeBackUnchanged()
{
    QFETCH(QString, text);
    const std::string utf8 = text.toStdString();

    RegionsModel regions;
    Core::DataTypes::Auth::Server server = SampleServer(0);
    server.name = utf8;
    regions.append(server);
    QCOMPARE(regions.data(regions.index(0, 0), RegionsModel::NameRole).toString(), text);
    QCOMPARE(regions.getObject(0).value("name").toString(), text);

    ObjectsModel objects;
    Core::DataTypes::Auth::PlaybackObject object = SampleObject(0);
    object.address = utf8;
    object.organization_name = utf8;
    objects.append(object);
    QCOMPARE(objects.data(objects.index(0, 0), ObjectsModel::AddressRole).toString(), text);
    QCOMPARE(objects.data(objects.index(0, 0), ObjectsModel::OrganizationNameRole).toString(), text);
    QCOMPARE(objects.at(0).address, utf8);

    BusinessTypesModel types;
    types.append({1, utf8, "", "", ""});
    QCOMPARE(types.data(types.index(0, 0), BusinessTypesModel::NameRole).toString(), text);

    MusicStylesModel styles;
    styles.append({1, utf8, ""});
    QCOMPARE(styles.getObject(0).value("name").toString(), text);

    StringsModel strings;
    strings.LoadStrings({utf8});
    QCOMPARE(strings.data(strings.index(0, 0), StringsModel::NameRole).toString(), text);
    QCOMPARE(strings.StringAt(0), utf8);

    AdsModel ads;
    Core::DataTypes::Playback::Track track = SampleTrack(0);
    track.name = utf8;
    ads.loadAds({track});
    QCOMPARE(ads.data(ads.index(0, 0), AdsModel::NameRole).toString(), text);

    AppLogModel log;
    // Tab replacement is on, but no sample holds a tab or a line feed, so the text must stay a
    // single, unchanged row.
    log.loadAppLog(text, true);
    QCOMPARE(log.data(log.index(0, 0), AppLogModel::RowValueRole).toString(), text);

    PlaybackTracksModel playback;
    // The name is still set from the ads check. With the author filled in as well, the model
    // leaves the name whole.
    track.author = utf8;
    playback.loadTracks({track});
    QCOMPARE(playback.data(playback.index(0, 0), PlaybackTracksModel::NameRole).toString(), text);
    QCOMPARE(playback.getObject(0).value("author").toString(), text);

    PlaylistTracksModel catalogueTracks;
    catalogueTracks.appendTrack({1, utf8, utf8, ""});
    QCOMPARE(catalogueTracks.data(catalogueTracks.index(0, 0), PlaylistTracksModel::AuthorRole).toString(), text);
    QCOMPARE(catalogueTracks.at(0).name, utf8);

    PlaylistsModel playlists;
    playlists.append(SamplePlaylist(0));
    // Here the text enters as a QString through the model's own write path, so the conversion to
    // UTF-8 is checked as well as the one back.
    QVERIFY(playlists.setData(playlists.index(0, 0), text, PlaylistsModel::NameRole));
    QCOMPARE(playlists.data(playlists.index(0, 0), PlaylistsModel::NameRole).toString(), text);
    QCOMPARE(playlists.at(0).name, utf8);
}

void TextsTest::stringAt()
{
    StringsModel model;
    QCOMPARE(model.StringAt(0), std::string());
    LoadSamples(&model, 0, 3);
    QCOMPARE(model.StringAt(2), SampleText(2));
    // With three strings loaded the valid rows are 0 to 2. One past the end, a negative row and
    // any row of an empty model give an empty string.
    QCOMPARE(model.StringAt(3), std::string());
    QCOMPARE(model.StringAt(-1), std::string());
    // Unlike the log, loading strings replaces the rows: an empty list leaves none of the three.
    model.LoadStrings({});
    QCOMPARE(model.rowCount(), 0);
}
