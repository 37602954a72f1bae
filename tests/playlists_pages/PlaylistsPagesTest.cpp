#include "support/CatalogueFixture.h"
#include "support/Screens.h"
#include "ui/desktop/BaseWidgetDesktop.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/MusicPlaylistsWidgetDesktop.h"
#include "ui/desktop/NonskippableDialogWidgetDesktop.h"
#include "ui/desktop/PhotoPlaylistsWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/VideoPlaylistsWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSet>
#include <QtTest>

#include <functional>

using UI::Desktop::BaseWidgetDesktop;
using UI::Desktop::MainWindowDesktop;
using namespace TestSupport;

using PageMaker = std::function<BaseWidgetDesktop*()>;
// Lets a data column hold a page factory, since Qt Test stores the values of rows as meta types.
Q_DECLARE_METATYPE(PageMaker)

namespace {

// The root states a page passes through, in order.
struct StateLog {
    // Only changes made after construction are recorded; the state the page is in at that moment
    // is not in the list. The connection keeps the address of this object, so a log must not be
    // copied or moved.
    explicit StateLog(QWidget* page)
    {
        QObject::connect(QuickWidgetOf(page)->rootObject(), &QQuickItem::stateChanged,
                         [this](const QString& state) { states << state; });
    }
    QStringList states;
};

// The tracks of one playlist, for example "GET shop-1/playlists/music/12", as opposed to the list
// request, which ends with the section.
QString TracksRequest(const QString& section, int id)
{
    return QStringLiteral("GET shop-1/playlists/%1/%2").arg(section).arg(id);
}

// Returned as a plain QObject, so that a caller can keep it in a QPointer and see when it is
// deleted.
QObject* TracksModel(QWidget* page, const QString& view)
{
    return FindItem(page, view)->property("model").value<QObject*>();
}

// Holds back one matching request only, so later requests to the same path are answered at once.
QJsonObject Delay(int milliseconds)
{
    return {{"delay_ms", milliseconds}, {"times", 1}};
}

} // namespace

// The music, video and photo pages in the player shell, against the stand-in's catalogue.
class PlaylistsPagesTest : public CatalogueFixture {
    Q_OBJECT

private:
    // The label of the side-bar row, the section in the stand-in and a short name for the files.
    static void AddPageRows()
    {
        // The label opens the page through the side bar, and the section builds the request paths.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("section");
        QTest::newRow("music") << "Музыка" << "music";
        QTest::newRow("video") << "Видео" << "video";
        QTest::newRow("photo") << "Фото" << "photo";
    }

    // Photos are shown in a grid, music and video in a list, so checks of the tracks have to look
    // at different items.
    static QString TracksView(const QString& section)
    {
        return section == "photo" ? "tracksGridView" : "tracksListView";
    }

    // The two tabs share the width, so a quarter and three quarters of it are the middles of the
    // own and the stock tab.
    static void SwitchTab(QWidget* page, bool stock)
    {
        QQuickItem* tabs = FindItem(page, "tabs");
        ClickAt(tabs, QPointF(tabs->width() * (stock ? 0.75 : 0.25), tabs->height() / 2));
    }

    // For tests that expect a list. Those that expect a loading, empty or error state call
    // OpenPage themselves, since this would wait for "display" and give null.
    BaseWidgetDesktop* OpenShown(const QString& label)
    {
        BaseWidgetDesktop* page = OpenPage(label);
        if (page && !WaitForState(page, "display"))
            return nullptr;
        return page;
    }

    // The details of a playlist as the stand-in serves it.
    void CompareDetails(QWidget* page, const QString& section, int id)
    {
        // Expected values are read from the served catalogue, so a change to the fixture needs no
        // change here. The id is looked up within the given section.
        QJsonObject playlist;
        for (const QJsonValue entry : Catalogue().value("playlists")[section].toArray()) {
            if (entry["id"].toInt() == id)
                playlist = entry.toObject();
        }
        // The count is taken from the tracks themselves and not from the tracks_count of the list
        // entry, which may differ.
        const QStringList tracks = ServedTracks(id);
        QCOMPARE(Text(page, "detailsName"), playlist["name"].toString());
        QCOMPARE(Text(page, "detailsCount"), "Треков: " + QString::number(tracks.size()));
        // One flag decides both the notice and the wording of the button: an active playlist can
        // only be taken off, another only be set.
        const bool active = playlist["active"].toBool();
        QCOMPARE(Text(page, "setButton"), active ? QString("Снять с объекта") : QString("Установить на объект"));
        QCOMPARE(Shown(page, "activeNotice"), active);
        QCOMPARE(Text(page, "activeNotice"), QString("Плейлист установлен на объекте"));
        QCOMPARE(FindItem(page, "detailsCover")->property("source").toString(), playlist["image"].toString());
        // The hint and the view of the tracks exclude each other, and exactly one of them is
        // visible.
        QCOMPARE(Shown(page, "noTracksText"), tracks.isEmpty());
        QCOMPARE(Shown(page, TracksView(section)), !tracks.isEmpty());
        // Rows have titles that can be compared in order; photo cells have none here, so the code
        // below checks their number and layout.
        if (section != "photo") {
            QCOMPARE(TrackRows(page), tracks);
            return;
        }
        const QList<QQuickItem*> cells = PhotoCells(page);
        QCOMPARE(cells.size(), tracks.size());
        QQuickItem* grid = FindItem(page, "tracksGridView");
        // Collects the distinct horizontal positions, whose number is the number of columns. A
        // playlist with one photo gives one column and one with five photos gives two, hence the
        // minimum of 2 and the number of cells.
        QSet<qreal> columns;
        for (QQuickItem* cell : cells) {
            columns << cell->x();
            QCOMPARE(cell->width(), grid->width() / 2);
            QCOMPARE(cell->height(), cell->width());
        }
        QCOMPARE(columns.size(), qMin(2, int(cells.size())));
    }

    // The tiles' columns, the steps between them and the grid's width.
    static void CompareGrid(QWidget* page, int columns)
    {
        // Positions are valid only after the page has been laid out, so rendering comes before
        // measuring.
        QVERIFY(WaitForRendering(page));
        const QList<QQuickItem*> tiles = Tiles(page);
        // At least one tile must stand in a second row, because tiles[columns] is used below to
        // measure the height of a row.
        QVERIFY(tiles.size() > columns);
        // Scene coordinates make the tiles comparable whatever parent items they sit in.
        const auto at = [](QQuickItem* tile) { return tile->mapToScene(QPointF()); };
        // Counts the leading tiles that share the height of the first one; the first tile that
        // drops to another row ends the count.
        int firstRow = 0;
        while (firstRow < tiles.size() && qFuzzyCompare(at(tiles[firstRow]).y(), at(tiles[0]).y()))
            ++firstRow;
        QCOMPARE(firstRow, columns);
        // The step from one tile's left edge to the next includes any spacing, so this is the
        // width of the cell and not of the picture in it.
        const qreal width = at(tiles[1]).x() - at(tiles[0]).x();
        const qreal height = at(tiles[columns]).y() - at(tiles[0]).y();
        // The tile after a full row starts again below the first one.
        QCOMPARE(at(tiles[columns]).x(), at(tiles[0]).x());
        // A cell 200 wide must be 270 high; 272 would give 1.36, already outside the tolerance of
        // 0.005.
        QVERIFY2(qAbs(height / width - 1.35) < 0.005, qPrintable(QString("%1 x %2").arg(width).arg(height)));
        QQuickItem* grid = FindItem(page, "gridView");
        // The columns must fill the grid with less than one unit left over: five steps of 200 fit
        // a grid 1000.5 wide, but not one of 1010.
        QVERIFY2(qAbs(columns * width - grid->width()) < 1, qPrintable(QString("%1 of %2").arg(width).arg(grid->width())));
    }

private slots:
    void initTestCase()
    {
        CatalogueFixture::initTestCase();
    }

    // The shell is up before the test body runs. Tests still have time to change lists and set
    // faults, because a page loads its list only when it is shown.
    void init()
    {
        ShellFixture::init();
        Start();
    }

    // Every show, whether from the side bar or when a full-window screen above the shell goes,
    // loads the list again and passes through "loading".
    void everyShowLoadsTheList_data()
    {
        AddPageRows();
    }

    void everyShowLoadsTheList()
    {
        QFETCH(QString, label);
        QFETCH(QString, section);
        BaseWidgetDesktop* page = OpenShown(label);
        QVERIFY(page);
        QCOMPARE(CatalogueRequests(), QStringList{"GET shop-1/playlists/" + section});
        QCOMPARE(TileNames(page), ServedNames(section));
        QCOMPARE(GridColumns(page), 5);
        QVERIFY(!Shown(page, "detailsContainer"));
        // In the catalogue the first music playlist is on the object and no video or photo
        // playlist is, so the mark is expected on that page alone.
        QCOMPARE(TileMarked(Tiles(page)[0]), section == "music");
        QVERIFY(!TileMarked(Tiles(page)[1]));
        Screenshots(section + "-display");

        // Created after the first load has finished, so the states compared at the end belong to
        // the two later shows only.
        StateLog log(page);
        service->ClearRequests();
        QVERIFY(OpenPage("Плеер"));
        // The page object is the same one as before: leaving it hides it but does not replace it,
        // which is why the log stays connected.
        QCOMPARE(OpenShown(label), page);
        QCOMPARE(CatalogueRequests(), QStringList{"GET shop-1/playlists/" + section});

        // The dialog covers the whole shell and is taken away at once; its going makes the page
        // visible again without a click in the side bar.
        MainWindowDesktop::PushWidget(new UI::Desktop::NonskippableDialogWidgetDesktop("Ошибка", "текст"));
        MainWindowDesktop::PopCurrentWidget();
        QVERIFY(WaitForState(page, "display"));
        // Requests are not cleared between the two shows, so the second entry is the one caused by
        // the dialog going away.
        QCOMPARE(CatalogueRequests(), (QStringList{"GET shop-1/playlists/" + section, "GET shop-1/playlists/" + section}));
        QCOMPARE(log.states, (QStringList{"loading", "display", "loading", "display"}));
    }

    // The music page opens on its own tab; the stock tab loads its list each time and closes the
    // details.
    void ownAndStockTabs()
    {
        BaseWidgetDesktop* page = OpenShown("Музыка");
        QVERIFY(page);
        QCOMPARE(FindItem(page, "tabs")->property("state").toString(), QString("own"));
        // Details are opened first, so that the tab switch has something to close.
        ClickTile(page, "Вечерний лаунж");
        QVERIFY(WaitForState(page, "displayDetails"));

        SwitchTab(page, true);
        // The state is "display" and not "displayDetails", so the new list appears without the
        // panel of the old tab.
        QVERIFY(WaitForState(page, "display"));
        QCOMPARE(TileNames(page), ServedNames("stock_music"));
        QVERIFY(!Shown(page, "detailsContainer"));
        Screenshots("music-stock-display");
        ClickTile(page, "Классика");
        QVERIFY(WaitForState(page, "displayDetails"));
        CompareDetails(page, "stock_music", 22);

        SwitchTab(page, false);
        QVERIFY(WaitForState(page, "display"));
        QCOMPARE(TileNames(page), ServedNames("music"));
        SwitchTab(page, true);
        QVERIFY(WaitForState(page, "display"));
        // Six requests in the order of the clicks: own list, tracks of 12, stock list, tracks of
        // 22, then both lists once more. Coming back to a tab loads its list anew instead of
        // showing what was there.
        QCOMPARE(CatalogueRequests(),
                 (QStringList{"GET shop-1/playlists/music", TracksRequest("music", 12), "GET shop-1/playlists/stock_music",
                              TracksRequest("stock_music", 22), "GET shop-1/playlists/music",
                              "GET shop-1/playlists/stock_music"}));
        // The entries above are a short form; here the full target is checked, including the
        // language parameter.
        QCOMPARE(service->RequestsTo("/playlists/stock_music").back().target,
                 QByteArray("/api/player/legacy/v1/shop-1/playlists/stock_music?lang=ru"));
    }

    void emptyLists_data()
    {
        // The own and stock tabs share one text item with different wording, while video and photo
        // each have their own item, so both the item and its text vary by row.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("textObject");
        QTest::addColumn<QString>("text");
        QTest::newRow("own") << "Музыка" << "music" << "noPlaylistsText" << "У Вас пока нет плейлистов";
        QTest::newRow("stock") << "Музыка" << "stock_music" << "noPlaylistsText" << "У Вас пока нет готовых плейлистов";
        QTest::newRow("video") << "Видео" << "video" << "noVideoPlaylistsText" << "У Вас пока нет видео-плейлистов";
        QTest::newRow("photo") << "Фото" << "photo" << "noPhotoPlaylistsText" << "У Вас пока нет фото-плейлистов";
    }

    void emptyLists()
    {
        QFETCH(QString, label);
        QFETCH(QString, section);
        QFETCH(QString, textObject);
        QFETCH(QString, text);
        // The empty list must be in place before the page opens, since the first show already asks
        // for it.
        ServePlaylists(section, QJsonArray());
        BaseWidgetDesktop* page = OpenPage(label);
        QVERIFY(page);
        // The page opens on the own tab, so that list must be displayed before the switch can be
        // made to the empty stock one.
        if (section == "stock_music") {
            QVERIFY(WaitForState(page, "display"));
            SwitchTab(page, true);
        }
        QVERIFY(WaitForState(page, "empty"));
        QVERIFY(Shown(page, textObject));
        QCOMPARE(Text(page, textObject), text);
        QVERIFY(!Shown(page, "gridView"));
        Screenshots(QString(QTest::currentDataTag()) + "-empty");
    }

    // The error text with "Обновить", which loads the list of the open tab again.
    void listErrorWithUpdate_data()
    {
        // Both kinds of failure occur among the rows: a dropped connection and an error answer
        // from the service, each with its own text.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("text");
        const QJsonObject noConnection{{"drop_after", 0}, {"times", 1}};
        const QJsonObject serverError{{"api_error", 500000}, {"times", 1}};
        QTest::newRow("own") << "Музыка" << "music" << noConnection << "Отсутствует связь с сервером";
        QTest::newRow("stock") << "Музыка" << "stock_music" << serverError << "Ошибка на сервере";
        QTest::newRow("video") << "Видео" << "video" << serverError << "Ошибка на сервере";
        QTest::newRow("photo") << "Фото" << "photo" << noConnection << "Отсутствует связь с сервером";
    }

    void listErrorWithUpdate()
    {
        QFETCH(QString, label);
        QFETCH(QString, section);
        QFETCH(QJsonObject, fault);
        QFETCH(QString, text);
        // The path includes the section, so in the stock row the own list loads normally and only
        // the list behind the second tab fails.
        service->SetFaults({{"/playlists/" + section, fault}});
        BaseWidgetDesktop* page = OpenPage(label);
        QVERIFY(page);
        if (section == "stock_music") {
            QVERIFY(WaitForState(page, "display"));
            SwitchTab(page, true);
        }
        QVERIFY(WaitForState(page, "error"));
        QCOMPARE(Text(page, "errorText"), text);
        QVERIFY(Shown(page, "update"));
        QCOMPARE(Text(page, "update"), QString("Обновить"));
        QVERIFY(!Shown(page, "gridView"));
        Screenshots(QString(QTest::currentDataTag()) + "-error");

        // The fault was spent on the first request, so the update below succeeds. Clearing here
        // leaves that one request in the list and shows that a click loads the open tab only.
        service->ClearRequests();
        Click(FindItem(page, "update"));
        QVERIFY(WaitForState(page, "display"));
        QCOMPARE(CatalogueRequests(), QStringList{"GET shop-1/playlists/" + section});
        QCOMPARE(TileNames(page), ServedNames(section));
    }

    // The first details request covers the page, later ones only the panel; the count is that
    // of the tracks received; a tracks model that a later playlist replaces goes.
    void detailsStates_data()
    {
        // Each page needs two playlists, one with tracks for the first and the failed load, and
        // one without any for the empty panel.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("firstId");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<int>("emptyId");
        QTest::newRow("music") << "Музыка" << "music" << "Утренний джаз" << 11 << "Тишина" << 13;
        QTest::newRow("video") << "Видео" << "video" << "Клипы" << 31 << "Пустое видео" << 32;
        QTest::newRow("photo") << "Фото" << "photo" << "Витрина" << 41 << "Без фото" << 42;
    }

    void detailsStates()
    {
        QFETCH(QString, label);
        QFETCH(QString, section);
        QFETCH(QString, first);
        QFETCH(int, firstId);
        QFETCH(QString, empty);
        QFETCH(int, emptyId);
        const QString tag = QTest::currentDataTag();
        BaseWidgetDesktop* page = OpenShown(label);
        QVERIFY(page);

        // Two seconds leave room to check the loading state and take its screenshot before the
        // reply arrives.
        service->SetFaults({{QStringLiteral("/%1/%2").arg(section).arg(firstId), Delay(2000)}});
        ClickTile(page, first);
        // Read without waiting, because the page enters the state within the click itself.
        QCOMPARE(State(page), QString("loadingDetailsFirstTime"));
        QVERIFY(Shown(page, "fullScreenThrobber"));
        // The panel does not exist for the user yet, so the grid keeps its five columns until the
        // tracks are there.
        QVERIFY(!Shown(page, "detailsContainer"));
        QCOMPARE(GridColumns(page), 5);
        Screenshots(tag + "-loading-details-first");
        QVERIFY(WaitForState(page, "displayDetails"));
        QVERIFY(!Shown(page, "fullScreenThrobber"));
        QCOMPARE(GridColumns(page), 3);
        CompareDetails(page, section, firstId);
        // Makes sure that the two counts differ in the fixture. If they were equal, CompareDetails
        // could not tell whether the page shows the number of tracks received or the one from the
        // list.
        if (section == "music")
            QVERIFY(Catalogue().value("playlists")["music"][0]["tracks_count"].toInt() != ServedTracks(firstId).size());
        Screenshots(tag + "-details");
        // The tile and the details show the same cover, painted rounded: it is fetched once.
        if (section == "music")
            QCOMPARE(service->RequestsTo("/cover-11").size(), size_t(1));
        // Watches the model without owning it, so its deletion can be seen once another playlist
        // has taken its place.
        const QPointer<QObject> firstModel = TracksModel(page, TracksView(section));
        QVERIFY(firstModel);

        // From here on the panel is open, so loading is shown inside it and the grid stays at
        // three columns.
        service->SetFaults({{QStringLiteral("/%1/%2").arg(section).arg(emptyId), Delay(2000)}});
        ClickTile(page, empty);
        QCOMPARE(State(page), QString("loadingDetails"));
        QVERIFY(Shown(page, "detailsThrobber"));
        QVERIFY(!Shown(page, "fullScreenThrobber"));
        QVERIFY(!Shown(page, "detailsColumn"));
        QCOMPARE(GridColumns(page), 3);
        Screenshots(tag + "-loading-details");
        QVERIFY(WaitForState(page, "emptyDetails"));
        CompareDetails(page, section, emptyId);
        QCOMPARE(Text(page, "noTracksText"), QString("В этом плейлисте нет треков"));
        // A QPointer that still pointed somewhere would mean that a model is left behind with
        // every playlist shown.
        QVERIFY(!firstModel);
        Screenshots(tag + "-empty-details");

        // This fault has no limit on its number of uses, so it is taken away explicitly before the
        // update is clicked.
        service->SetFaults({{QStringLiteral("/%1/%2").arg(section).arg(firstId), QJsonObject{{"api_error", 500000}}}});
        ClickTile(page, first);
        QVERIFY(WaitForState(page, "errorDetails"));
        QCOMPARE(Text(page, "errorTextDetails"), QString("Ошибка на сервере"));
        QVERIFY(Shown(page, "updateDetails"));
        QCOMPARE(Text(page, "updateDetails"), QString("Обновить"));
        QVERIFY(!Shown(page, "detailsColumn"));
        Screenshots(tag + "-error-details");
        service->SetFaults({});
        service->ClearRequests();
        StateLog log(page);
        Click(FindItem(page, "updateDetails"));
        QVERIFY(WaitForState(page, "displayDetails"));
        // The panel stays in place during the update: the state is "loadingDetails", not the one
        // for the first time.
        QCOMPARE(log.states.first(), QString("loadingDetails"));
        QCOMPARE(CatalogueRequests(), QStringList{TracksRequest(section, firstId)});
        CompareDetails(page, section, firstId);
    }

    void gridColumnsAndCells_data()
    {
        AddPageRows();
    }

    // Measured from where the tiles stand: five columns across the grid, three beside the
    // details, each cell 1.35 times as high as it is wide.
    void gridColumnsAndCells()
    {
        QFETCH(QString, label);
        QFETCH(QString, section);
        QJsonArray playlists;
        // Twelve playlists are enough for both layouts: rows of 5, 5 and 2 across the whole grid,
        // and four rows of 3 beside the details.
        for (int id = 101; id <= 112; ++id)
            playlists.append(QJsonObject{{"id", id}, {"name", QString("Плейлист %1").arg(id)}, {"tracks_count", 0}});
        ServePlaylists(section, playlists);
        BaseWidgetDesktop* page = OpenShown(label);
        QVERIFY(page);
        CompareGrid(page, 5);
        // A failed comparison inside a helper ends only the helper, so the test has to ask for the
        // result itself before it goes on.
        if (QTest::currentTestFailed())
            return;
        ClickTile(page, "Плейлист 101");
        // Whether the playlist has tracks does not matter here; both states have the panel open
        // and so three columns.
        QTRY_VERIFY(State(page) == "displayDetails" || State(page) == "emptyDetails");
        CompareGrid(page, 3);
    }

    // On the music page a click on the shown playlist loads it again; on video and photo it does
    // nothing, also once a reload has closed the details.
    void clicksOnTheSameTile_data()
    {
        // The shown playlist has tracks and the other one has none, so the final click is
        // recognised by the "emptyDetails" state.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("shownId");
        QTest::addColumn<QString>("other");
        QTest::newRow("music") << "Музыка" << "music" << "Вечерний лаунж" << 12 << "Тишина";
        QTest::newRow("video") << "Видео" << "video" << "Клипы" << 31 << "Пустое видео";
        QTest::newRow("photo") << "Фото" << "photo" << "Витрина" << 41 << "Без фото";
    }

    void clicksOnTheSameTile()
    {
        QFETCH(QString, label);
        QFETCH(QString, section);
        QFETCH(QString, shown);
        QFETCH(int, shownId);
        QFETCH(QString, other);
        // The music page is the one that asks again; the expectations below are a request and two
        // states for it, and nothing for the others.
        const bool reloads = section == "music";
        BaseWidgetDesktop* page = OpenShown(label);
        QVERIFY(page);
        ClickTile(page, shown);
        QVERIFY(WaitForState(page, "displayDetails"));
        service->ClearRequests();
        StateLog log(page);
        ClickTile(page, shown);
        QVERIFY(WaitForState(page, "displayDetails"));
        // On video and photo the state does not change, so the wait above returns at once; this
        // pause gives an unwanted request time to show up.
        QTest::qWait(300);
        QCOMPARE(CatalogueRequests(), reloads ? QStringList{TracksRequest(section, shownId)} : QStringList());
        QCOMPARE(log.states, reloads ? (QStringList{"loadingDetails", "displayDetails"}) : QStringList());

        // Leaving and coming back loads the list and closes the details, but on video and photo
        // the page still counts the playlist as the shown one.
        QVERIFY(OpenPage("Плеер"));
        QCOMPARE(OpenShown(label), page);
        service->ClearRequests();
        ClickTile(page, shown);
        if (reloads)
            QVERIFY(WaitForState(page, "displayDetails"));
        QTest::qWait(300);
        QCOMPARE(State(page), reloads ? QString("displayDetails") : QString("display"));
        QCOMPARE(CatalogueRequests(), reloads ? QStringList{TracksRequest(section, shownId)} : QStringList());
        // A click on another playlist must still work, so the page is not left deaf to clicks in
        // general.
        ClickTile(page, other);
        QVERIFY(WaitForState(page, "emptyDetails"));
        QCOMPARE(Text(page, "detailsName"), other);
    }

    // A tracks reply that a tab switch has overtaken changes nothing.
    void tabSwitchOutdatesTracksReply()
    {
        BaseWidgetDesktop* page = OpenShown("Музыка");
        QVERIFY(page);
        ClickTile(page, "Утренний джаз");
        // Playlist 11 is shown first, so the panel has known contents that a late reply for
        // playlist 12 would visibly replace.
        QVERIFY(WaitForState(page, "displayDetails"));
        service->SetFaults({{"/music/12", Delay(1000)}});
        ClickTile(page, "Вечерний лаунж");
        QCOMPARE(State(page), QString("loadingDetails"));
        SwitchTab(page, true);
        QVERIFY(WaitForState(page, "display"));
        // Confirms that the delayed request was really sent; otherwise the checks below would pass
        // without any late reply.
        QTRY_COMPARE(service->RequestsTo("/music/12").size(), size_t(1));
        // Longer than the delay of 1 s, so the reply for playlist 12 has had time to arrive.
        QTest::qWait(1500);
        QCOMPARE(State(page), QString("display"));
        QCOMPARE(TileNames(page), ServedNames("stock_music"));
        // The panel is hidden now but its items keep their last contents. They still show playlist
        // 11, so the late reply filled nothing in.
        QCOMPARE(Text(page, "detailsName"), QString("Утренний джаз"));
        QCOMPARE(Text(page, "detailsCount"), "Треков: " + QString::number(ServedTracks(11).size()));
    }

    // A tracks reply that a click on another playlist has overtaken changes nothing.
    void laterClickOutdatesTracksReply_data()
    {
        // The first playlist has no tracks and only opens the panel, so that the next click gives
        // "loadingDetails" and not the state for the first time. On video and photo it is also the
        // last one clicked; the click in between makes it load again.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("playlists"); // names: shown first, delayed, clicked last
        QTest::addColumn<int>("delayedId");
        QTest::addColumn<int>("lastId");
        QTest::newRow("music") << "Музыка" << "music" << QStringList{"Тишина", "Вечерний лаунж", "Утренний джаз"} << 12
                               << 11;
        QTest::newRow("video") << "Видео" << "video" << QStringList{"Пустое видео", "Клипы", "Пустое видео"} << 31
                               << 32;
        QTest::newRow("photo") << "Фото" << "photo" << QStringList{"Без фото", "Витрина", "Без фото"} << 41 << 42;
    }

    void laterClickOutdatesTracksReply()
    {
        QFETCH(QString, label);
        QFETCH(QString, section);
        QFETCH(QStringList, playlists);
        QFETCH(int, delayedId);
        QFETCH(int, lastId);
        BaseWidgetDesktop* page = OpenShown(label);
        QVERIFY(page);
        ClickTile(page, playlists[0]);
        QVERIFY(WaitForState(page, "emptyDetails"));
        // Only the second playlist is slow, so the reply for the third overtakes it.
        service->SetFaults({{QStringLiteral("/%1/%2").arg(section).arg(delayedId), Delay(1000)}});
        ClickTile(page, playlists[1]);
        QCOMPARE(State(page), QString("loadingDetails"));
        // Clicked while the panel is still loading, which shows that the grid takes clicks in that
        // state.
        ClickTile(page, playlists[2]);
        QTRY_COMPARE(Text(page, "detailsName"), playlists[2]);
        QTRY_COMPARE(service->RequestsTo(QStringLiteral("/%1/%2").arg(section).arg(delayedId).toUtf8()).size(),
                     size_t(1));
        // By now the delayed reply has had time to come in; had the page used it, the details
        // compared next would be those of the second playlist.
        QTest::qWait(1500);
        CompareDetails(page, section, lastId);
    }

    // A list reply that a later show of the page has overtaken changes nothing.
    void laterShowOutdatesListReply_data()
    {
        AddPageRows();
    }

    void laterShowOutdatesListReply()
    {
        QFETCH(QString, label);
        QFETCH(QString, section);
        // Long enough for the first load to be checked, left and overtaken by the second one,
        // which is not delayed.
        service->SetFaults({{"/playlists/" + section, Delay(2500)}});
        BaseWidgetDesktop* page = OpenPage(label);
        QVERIFY(page);
        QCOMPARE(State(page), QString("loading"));
        QVERIFY(Shown(page, "fullScreenThrobber"));
        QVERIFY(!Shown(page, "gridView"));
        Screenshots(section + "-loading");
        // The first request must be at the service before the list changes, or the single delay
        // would fall on the second show instead.
        QTRY_COMPARE(service->RequestsTo(("/playlists/" + section).toUtf8()).size(), size_t(1));
        // A name found nowhere else in the test shows that the tiles come from the second request.
        ServePlaylists(section, QJsonArray{QJsonObject{{"id", 99}, {"name", "Новый плейлист"}}});
        QVERIFY(OpenPage("Плеер"));
        QCOMPARE(OpenShown(label), page);
        QCOMPARE(TileNames(page), QStringList{"Новый плейлист"});
        QTest::qWait(2000);
        // Neither the state nor the tiles may move when the older reply comes in.
        QCOMPARE(State(page), QString("display"));
        QCOMPARE(TileNames(page), QStringList{"Новый плейлист"});
    }

    // A page released while its request runs does nothing with the late reply.
    void releasedPageIgnoresLateReplies_data()
    {
        // Factories and not pages are stored, because the data are built apart from the test body
        // and each page must be created on the running shell. Rows without a tile release the page
        // during the list request, the others during the request for the tracks.
        QTest::addColumn<PageMaker>("make");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<int>("tileId");
        const PageMaker music = [] { return new UI::Desktop::MusicPlaylistsWidgetDesktop(); };
        const PageMaker video = [] { return new UI::Desktop::VideoPlaylistsWidgetDesktop(); };
        const PageMaker photo = [] { return new UI::Desktop::PhotoPlaylistsWidgetDesktop(); };
        QTest::newRow("music list") << music << "music" << "" << 0;
        QTest::newRow("music tracks") << music << "music" << "Вечерний лаунж" << 12;
        QTest::newRow("video list") << video << "video" << "" << 0;
        QTest::newRow("video tracks") << video << "video" << "Клипы" << 31;
        QTest::newRow("photo tracks") << photo << "photo" << "Витрина" << 41;
    }

    void releasedPageIgnoresLateReplies()
    {
        QFETCH(PageMaker, make);
        QFETCH(QString, section);
        QFETCH(QString, tile);
        QFETCH(int, tileId);
        // Picks the path to hold back: for example "/playlists/video" for the list, or "/video/31"
        // for the tracks of one playlist.
        const QByteArray delayed = tile.isEmpty() ? ("/playlists/" + section).toUtf8()
                                                  : QStringLiteral("/%1/%2").arg(section).arg(tileId).toUtf8();
        // A page asks for its list as soon as it is shown, so this delay has to be set before it
        // is pushed. The one for the tracks can wait until the list is displayed.
        if (tile.isEmpty())
            service->SetFaults({{QString::fromUtf8(delayed), Delay(800)}});
        // Turns null on deletion, so the test can check below that the page is gone while the
        // request is still running.
        QPointer<BaseWidgetDesktop> page = make();
        MainWindowDesktop::PushWidget(page);
        QVERIFY(WaitForRendering(page));
        if (!tile.isEmpty()) {
            QVERIFY(WaitForState(page, "display"));
            service->SetFaults({{QString::fromUtf8(delayed), Delay(800)}});
            ClickTile(page, tile);
        }
        // Released any earlier, the page might not have sent its request, and no late reply would
        // come.
        QTRY_COMPARE(service->RequestsTo(delayed).size(), size_t(1));
        MainWindowDesktop::PopCurrentWidget();
        // Popping alone does not show that the page is deleted; this call lets that happen before
        // the pointer is checked.
        ReleasePoppedScreens();
        QVERIFY(!page);
        // Outlasts the delay of 800 ms, so the reply arrives with no page left to take it. The
        // shell must then still be on top and able to render.
        QTest::qWait(1200);
        QCOMPARE(Top(), shell);
        QVERIFY(WaitForRendering(shell));
    }
};

// Creates the application first, since the UI kit and the widgets need it, and hands the result of
// the tests to the caller as the exit code.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion("3.13");
    UI::UiKit::GetInstance();
    PlaylistsPagesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PlaylistsPagesTest.moc"
