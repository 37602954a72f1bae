/*
 * Drives the desktop schedule page through the real shell against a test service and compares what
 * the page shows with the configuration and catalogue that were served. Helpers build the JSON
 * state, OpenSchedule hands it to the service, signs in and opens the page, and further helpers
 * read texts, states and pictures back from the QML items. The expected values come mostly from
 * that same served JSON, so both sides follow one source. The state has to be set before the
 * program starts, and faults before the click they are meant to affect. Since the schedule list
 * creates delegates only near its view, reading or clicking a block may scroll it first.
 */
#include "support/Accounts.h"
#include "support/PlayReports.h"
#include "support/Screens.h"
#include "support/ShellFixture.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/ScheduleWidgetDesktop.h"
#include "ui/ui_kit/SideBar.h"
#include "ui/ui_kit/UiKit.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStackedWidget>
#include <QtTest>

using namespace UI::Desktop;
using namespace TestSupport;

namespace {

// A period of a served configuration: its time, volumes and the playlist ids of music, video
// and photo (0: none).
struct PeriodSpec {
    QString name;
    QString start;
    QString end;
    int contentVolume;
    int adsVolume;
    int music;
    int video;
    int photo;
};

// A schedule to serve: Configuration repeats its periods for each of its week days, so the page
// has to fold them back into one block.
struct ScheduleSpec {
    int id;
    QString name;
    // Day ids, 0 for Monday to 6 for Sunday. They may be unordered or outside that range, which
    // dayText relies on.
    QList<int> weekdays;
    QList<PeriodSpec> periods;
};

// Consecutive ids from first upwards: Ids(500, 3) gives 500, 501, 502, and a count of 0 gives an
// empty array.
QJsonArray Ids(int first, int count)
{
    QJsonArray ids;
    for (int id = first; id < first + count; ++id)
        ids.append(id);
    return ids;
}

// A playlist as the configuration lists it. Its track ids start at a hundred times its own id, so
// playlist 5 with 3 tracks gets 500 to 502. Only the number of tracks matters to the cards; the
// details pane shows what the catalogue answers, which may differ.
QJsonObject ConfigurationPlaylist(int id, const QString& kind, const QString& name, const QString& image,
                                  int tracks)
{
    return {{"id", id}, {"name", name}, {"content_type", kind}, {"image", image}, {"tracks", Ids(id * 100, tracks)}};
}

// One day per week day of each schedule, each with the schedule's periods.
QJsonObject Configuration(const QList<ScheduleSpec>& schedules, const QJsonArray& playlists)
{
    QJsonArray days;
    // Counts on across all schedules, so no two days share a date: the first is 01.03.2026, and a
    // second schedule continues where the first one stopped.
    int date = 1;
    for (const ScheduleSpec& schedule : schedules) {
        // Built once per schedule and put into each of its days below. Schedule 1 with 2 periods
        // and 3 days therefore yields 6 period entries, of which the page should show 2 cards.
        QJsonArray periods;
        for (const PeriodSpec& period : schedule.periods)
            periods.append(QJsonObject{{"name", period.name},
                                       {"start_time_str", period.start},
                                       {"end_time_str", period.end},
                                       {"content_volume", period.contentVolume},
                                       {"ads_volume", period.adsVolume},
                                       {"schedule_id", schedule.id},
                                       {"schedule_name", schedule.name},
                                       {"music_playlist_id", period.music},
                                       {"video_playlist_id", period.video},
                                       {"photo_playlist_id", period.photo}});
        for (int weekday : schedule.weekdays)
            days.append(QJsonObject{{"day_of_week", "day"},
                                    {"day_of_week_id", weekday},
                                    {"date", QStringLiteral("%1.03.2026").arg(date++, 2, 10, QChar('0'))},
                                    {"schedule_name", schedule.name},
                                    {"schedule_id", schedule.id},
                                    {"periods", periods}});
    }
    // The ads and content lists are present but empty, as these tests look at the schedule and its
    // playlists only.
    return {{"version", 4}, {"domains", QJsonArray{"http://127.0.0.1:9/"}}, {"schedule", days},
            {"playlists", playlists}, {"ads", QJsonArray()}, {"content", QJsonArray()}};
}

// A track as the catalogue answers it. Music and video tracks are told apart by name and author,
// photos by their image address.
QJsonObject CatalogueTrack(int id, const QString& name, const QString& author, const QString& image = QString())
{
    return {{"id", id}, {"name", name}, {"author", author}, {"image", image}};
}

// A picture served by the stand-in, made in the test's directory.
QString Picture(const QString& name, Qt::GlobalColor colour, QJsonObject& media, const StandInService& service)
{
    // One flat colour is enough: tests compare the address of a picture and not its pixels.
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    const QString file = QDir::current().absoluteFilePath(name + ".png");
    image.save(file);
    // Maps the served path to the file on disk. The caller must put this object into the state
    // under "media", otherwise the returned address has no file registered for it.
    media["pictures/" + name + ".png"] = file;
    return service.MediaUrl() + "pictures/" + name + ".png";
}

// Shared by the served configuration and the check of the playlist name in the details pane, so
// that the two can't drift apart.
const QString kMorningJazz = "Утренний джаз";

// Two schedules on other week days; periods with and without each kind of playlist; one period
// whose three playlists share the id 9, which each section of the catalogue answers on its own.
// The catalogue has no tracks for playlist 8.
QJsonObject ServedState(const StandInService& service)
{
    QJsonObject media;
    const QString jazz = Picture("jazz", Qt::darkCyan, media, service);
    const QString shop = Picture("shop", Qt::darkYellow, media, service);
    // The id 9 is listed once, as music with 1 track. The cards look a playlist up by id alone, so
    // all three sections of "День" show "Общий" and "1 трек", while the catalogue has 1, 2 and 4
    // tracks for them.
    const QJsonArray playlists{
        ConfigurationPlaylist(5, "music", kMorningJazz, jazz, 3),
        ConfigurationPlaylist(6, "video", "Клипы", "", 1),
        ConfigurationPlaylist(7, "photo", "Витрина", shop, 5),
        ConfigurationPlaylist(8, "music", "Тишина", "", 2),
        ConfigurationPlaylist(9, "music", "Общий", jazz, 1),
    };
    // The days of the second schedule are given as 6, 5 so that the page has to sort them. Period
    // names differ across both schedules because PlaylistRow finds a card by its name alone.
    const QList<ScheduleSpec> schedules{
        {1, "Будни", {0, 2, 4},
         {{"Утро", "08:00", "12:00", 80, 100, 5, 6, 7}, {"Вечер", "18:00", "23:00", 60, 90, 8, 0, 0}}},
        {2, "Выходные", {6, 5},
         {{"День", "10:00", "20:00", 70, 70, 9, 9, 9}, {"Ночь", "22:00", "23:59", 30, 40, 0, 6, 0}}},
    };

    // Five photos without names, ids 700 to 704, each with its own address from photo0 to photo4,
    // which makes a wrong order or a missing cell visible.
    QJsonArray photos;
    for (int index = 0; index < 5; ++index)
        photos.append(CatalogueTrack(700 + index, "", "", Picture(QStringLiteral("photo%1").arg(index), Qt::darkGreen,
                                                                  media, service)));
    QJsonArray sharedPhotos;
    for (int index = 0; index < 4; ++index)
        sharedPhotos.append(CatalogueTrack(900 + index, "", "", Picture(QStringLiteral("shared%1").arg(index),
                                                                        Qt::darkMagenta, media, service)));
    // Keyed by kind and playlist id, so "music/9", "video/9" and "photo/9" are separate answers. A
    // click that asked the wrong section would show other tracks.
    const QJsonObject tracks{
        {"music/5", QJsonArray{CatalogueTrack(501, "Autumn Leaves", "Chet Baker"),
                               CatalogueTrack(502, "So What", "Miles Davis"),
                               CatalogueTrack(503, "Take Five", "Dave Brubeck")}},
        {"video/6", QJsonArray{CatalogueTrack(601, "Летний клип", "Студия")}},
        {"photo/7", photos},
        {"music/8", QJsonArray()},
        {"music/9", QJsonArray{CatalogueTrack(911, "Общая песня", "Оркестр")}},
        {"video/9", QJsonArray{CatalogueTrack(921, "Общий клип", "Режиссёр"), CatalogueTrack(922, "Второй клип", "Он же")}},
        {"photo/9", sharedPhotos},
    };
    // Lists the playlists of one catalogue section by id; the tracks are served apart, under
    // "playlist_tracks".
    auto section = [](QList<int> ids) {
        QJsonArray list;
        for (int id : ids)
            list.append(QJsonObject{{"id", id}, {"name", QStringLiteral("playlist %1").arg(id)}});
        return list;
    };

    // Qt's JSON objects are values: each lookup below gives a copy. The changed object therefore
    // has to be written back into objects, and objects into state, in that order, or the changes
    // are lost.
    QJsonObject state = AccountsState();
    QJsonObject objects = state["objects"].toObject();
    QJsonObject object = objects[QString::fromStdString(kStandInObjectCode)].toObject();
    object["configuration"] = Configuration(schedules, playlists);
    object["playlists"] = QJsonObject{{"music", section({5, 8, 9})}, {"video", section({6, 9})},
                                      {"photo", section({7, 9})}};
    object["playlist_tracks"] = tracks;
    objects[QString::fromStdString(kStandInObjectCode)] = object;
    state["objects"] = objects;
    // Set after all Picture calls, since each of them adds its file to this object.
    state["media"] = media;
    return state;
}

// The state with another configuration for the signed-in object.
QJsonObject Serving(QJsonObject state, const QJsonObject& configuration)
{
    // The state is taken by value, so the caller's copy stays as it was. The nested copies are
    // written back from the inside out, as in ServedState.
    QJsonObject objects = state["objects"].toObject();
    QJsonObject object = objects[QString::fromStdString(kStandInObjectCode)].toObject();
    object["configuration"] = configuration;
    objects[QString::fromStdString(kStandInObjectCode)] = object;
    state["objects"] = objects;
    return state;
}

// Reads the configuration back out of a state, the reverse of what Serving stores. The overload
// with two arguments builds one.
QJsonObject Configuration(const QJsonObject& state)
{
    return state["objects"].toObject()[QString::fromStdString(kStandInObjectCode)].toObject()["configuration"].toObject();
}

// The blocks of the page as a reader meets them: the schedule's name and days, then one text
// list per card. The list's delegates exist only near its view, so it is moved block by block.
struct ShownBlock {
    // The schedule's name and its day text. On the shown side these are simply the first two
    // visible texts of the block, so a hidden day text lets the name of the first card move up
    // into second place.
    QStringList header;
    QList<QStringList> cards;
};

QQuickItem* ScheduleList(QWidget* page)
{
    return FindItem(page, "scheduleListView");
}

// Reads the blocks in list order and leaves the list scrolled to the last one, so a screenshot of
// the top has to be taken before.
QList<ShownBlock> ShownBlocks(QWidget* page)
{
    QQuickItem* list = ScheduleList(page);
    QList<ShownBlock> blocks;
    const int count = list->property("count").toInt();
    for (int index = 0; index < count; ++index) {
        // Mode 0 is ListView.Beginning: the block moves to the top of the view, which makes the
        // list create its delegate before itemAtIndex asks for it.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 0));
        QQuickItem* day = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, day), Q_ARG(int, index));
        // Without a delegate the walk ends early. The result is then shorter than expected and the
        // caller's comparison fails, instead of a null item being read here.
        if (!day)
            break;
        ShownBlock block;
        block.header = VisibleTexts(day).mid(0, 2);
        for (QQuickItem* card : FindItemsOfType(day, "PeriodItem"))
            block.cards << VisibleTexts(card);
        blocks << block;
    }
    return blocks;
}

// The card of a period as the served configuration defines it. The words after the counts are
// those of the counts this configuration uses.
QStringList ExpectedCard(const QJsonObject& period, const QJsonArray& playlists)
{
    static const QMap<int, QString> counts{{1, "1 трек"}, {2, "2 трека"}, {3, "3 трека"}, {5, "5 треков"}};
    // The order is that in which the card shows its texts, because the comparison is by position.
    // For "Утро" this gives "08:00 - 12:00" and "Музыки: 80\nРекламы: 100".
    QStringList texts{period["name"].toString(), "Время воспроизведения",
                      period["start_time_str"].toString() + " - " + period["end_time_str"].toString(), "Громкость",
                      QStringLiteral("Музыки: %1\nРекламы: %2")
                          .arg(period["content_volume"].toInt())
                          .arg(period["ads_volume"].toInt())};
    const QList<std::pair<QString, QString>> sections{
        {"music", "Музыкальный плейлист"}, {"video", "Видео плейлист"}, {"photo", "Фото плейлист"}};
    for (const auto& [kind, title] : sections) {
        texts << title;
        const int id = period[kind + "_playlist_id"].toInt();
        QJsonObject playlist;
        // The configuration's last playlist of that id, whatever its kind.
        for (const QJsonValue& value : playlists) {
            if (value["id"].toInt() == id)
                playlist = value.toObject();
        }
        // An id of 0 and an id that the configuration doesn't list look the same on the card: the
        // title, then the text for a playlist that isn't set, with no count.
        if (id == 0 || playlist.isEmpty()) {
            texts << "Плейлист не установлен";
            continue;
        }
        const int count = playlist["tracks"].toArray().size();
        // The count is the length of the configuration's track list. A number without an entry in
        // the table gives a "no word for" text that can't match the page, so a new count in
        // ServedState has to be added to the table too.
        texts << playlist["name"].toString() << counts.value(count, "no word for " + QString::number(count));
    }
    return texts;
}

// The schedules of the configuration by schedule id, each period once.
QList<ShownBlock> ExpectedBlocks(const QJsonObject& configuration, const QMap<int, QString>& dayTexts)
{
    // An ordered map, so the blocks come out by ascending schedule id whatever the order of the
    // days. An entry is made only when a period is met: a schedule without periods gets no block.
    std::map<int, ShownBlock> blocks;
    std::map<int, QList<QJsonObject>> periodsSeen;
    for (const QJsonValue& day : configuration["schedule"].toArray()) {
        for (const QJsonValue& value : day["periods"].toArray()) {
            const QJsonObject period = value.toObject();
            const int id = period["schedule_id"].toInt();
            ShownBlock& block = blocks[id];
            block.header = QStringList{period["schedule_name"].toString(), dayTexts.value(id)};
            // Compares the whole object. The same period repeated on another day is skipped, while
            // one that differs in any field, such as a volume, gets a card of its own.
            if (periodsSeen[id].contains(period))
                continue;
            periodsSeen[id] << period;
            block.cards << ExpectedCard(period, configuration["playlists"].toArray());
        }
    }
    QList<ShownBlock> result;
    for (const auto& [id, block] : blocks)
        result << block;
    return result;
}

// Turns the blocks into text, one line per header and per card, so that a failed QCOMPARE can
// print both sides. Line breaks inside a card are escaped to keep it on its one line.
QString Describe(const QList<ShownBlock>& blocks)
{
    QStringList lines;
    for (const ShownBlock& block : blocks) {
        lines << block.header.join(" | ");
        for (const QStringList& card : block.cards)
            lines << "  " + card.join(" | ").replace('\n', "\\n");
    }
    return lines.join('\n');
}

// The playlist row of a section ("Видео плейлист") in the card of a period.
QQuickItem* PlaylistRow(QWidget* page, const QString& period, const QString& section)
{
    for (QQuickItem* card : FindItemsOfType(ScheduleList(page), "PeriodItem")) {
        // The first card with this name and section wins, so period names have to be unique within
        // a served configuration.
        if (card->property("name").toString() != period)
            continue;
        for (QQuickItem* row : FindItemsOfType(card, "InfoItemImageViewWithArrow")) {
            // The section title belongs to the row's parent item, not to the row that takes the
            // click. Null is returned when no such row exists at present, which includes a card
            // whose delegate isn't made yet.
            if (row->parentItem()->property("title").toString() == section)
                return row;
        }
    }
    return nullptr;
}

// Scrolls the schedule until the row stands at the top of the list, then clicks it.
void ClickPlaylist(QWidget* page, const QString& period, const QString& section)
{
    QQuickItem* list = ScheduleList(page);
    QQuickItem* row = PlaylistRow(page, period, section);
    if (!row) {
        // Its block is not made yet: the list makes the delegates near its view only.
        for (int index = 0; !row && index < list->property("count").toInt(); ++index) {
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 0));
            // Lets the list handle the move before the next search; the loop stops at the first
            // position where the row turns up.
            QCoreApplication::processEvents();
            row = PlaylistRow(page, period, section);
        }
    }
    // A failed check inside a helper returns from the helper only. The test is marked as failed,
    // but its next line still runs.
    QVERIFY2(row, qPrintable("no playlist row for " + period + " / " + section));
    auto* content = list->property("contentItem").value<QQuickItem*>();
    // contentY is measured in the content item's coordinates, so the row's y mapped into that item
    // is just the offset that brings the row to the top edge.
    list->setProperty("contentY", row->mapToItem(content, QPointF(0, 0)).y());
    // The click needs the row at its new place, so a frame is awaited after the scroll.
    QVERIFY(WaitForRendering(page));
    Click(row);
}

// The state of the page's root QML item, which selects what the details pane shows. Video
// playlists share the state "musicPlaylist" with music.
QString State(QWidget* page)
{
    return QuickWidgetOf(page)->rootObject()->property("state").toString();
}

// An item that can't be found counts as not visible, so a negated check also passes when the item
// doesn't exist.
bool Visible(QWidget* page, const QString& name)
{
    QQuickItem* item = FindItem(page, name);
    return item && item->isVisible();
}

// Name and author of every row of the track list, top to bottom.
QStringList ShownTracks(QWidget* page)
{
    QStringList tracks;
    // Only rows that have a delegate are seen, which suits the short track lists served here. Each
    // is joined as "So What / Miles Davis", the form TrackTexts builds.
    for (QQuickItem* row : FindItemsOfType(FindItem(page, "tracksListView"), "VideoTrack")) {
        if (row->isVisible())
            tracks << VisibleTexts(row).join(" / ");
    }
    return tracks;
}

// The picture addresses of the photo grid's cells.
QStringList ShownPhotos(QWidget* page)
{
    QStringList photos;
    for (QQuickItem* cell : FindItemsOfType(FindItem(page, "tracksGridView"), "PhotoTrack")) {
        if (cell->isVisible())
            photos << cell->property("source").toString();
    }
    return photos;
}

// The expected side of ShownTracks; both have to use the same separator.
QStringList TrackTexts(const QJsonArray& tracks)
{
    QStringList texts;
    for (const QJsonValue& track : tracks)
        texts << track["name"].toString() + " / " + track["author"].toString();
    return texts;
}

// The expected side of ShownPhotos: the addresses in the order the catalogue lists them.
QStringList TrackImages(const QJsonArray& tracks)
{
    QStringList images;
    for (const QJsonValue& track : tracks)
        images << track["image"].toString();
    return images;
}

} // namespace

class SchedulePageTest : public ShellFixture {
    Q_OBJECT

private slots:
    // QtTest calls the next three slots by their names. This one runs once, before the first test.
    void initTestCase()
    {
        ShellFixture::initTestCase();
    }

    // Runs before each data row, not just before each test function, so rows don't share a running
    // program.
    void init()
    {
        ShellFixture::init();
    }

    // Runs after each row, also when a check in it has failed.
    void cleanup()
    {
        ShellFixture::cleanup();
    }

    // A slot ending in "_data" fills the table for the test of the same name. That test runs once
    // per row and fetches the values by column name, so QFETCH variables must match the columns in
    // name and type.
    void everyScheduleAsServed_data();
    void everyScheduleAsServed();
    void dayText_data();
    void dayText();
    void wordAfterTheCount_data();
    void wordAfterTheCount();
    void eachSectionAsksItsOwnPlaylist_data();
    void eachSectionAsksItsOwnPlaylist();
    void emptyPlaylistErrorAndRetry_data();
    void emptyPlaylistErrorAndRetry();
    void closeReturnsToNowPlaying();
    void playerItemReturnsToNowPlaying_data();
    void playerItemReturnsToNowPlaying();
    void lateReplyAfterThePageWent();
    void cardLabelsShowWhole_data();
    void cardLabelsShowWhole();

private:
    // Starts the program signed in with the stand-in in `state` and opens the schedule from the
    // now-playing page once that has loaded the configuration.
    ScheduleWidgetDesktop* OpenSchedule(const QJsonObject& state);
    // Saves the page's screenshot and checks it against the page's background.
    void CheckScreenshot(QWidget* page, const QString& name, const QColor& background);

    // Set anew by OpenSchedule and used for the side bar and the page stack; null if signing in
    // gave no shell. It isn't deleted here.
    PlayerWidgetDesktop* shell = nullptr;
};

ScheduleWidgetDesktop* SchedulePageTest::OpenSchedule(const QJsonObject& state)
{
    // The state must be in place before the program starts, because the configuration is loaded
    // during that start.
    service->SetState(state);
    shell = StartSignedIn(StandInServer(*service));
    // Null is passed on to the caller, whose QVERIFY(page) then ends the test.
    if (!shell)
        return nullptr;
    ScheduleWidgetDesktop* page = OpenScheduleFromNowPlaying(shell);
    // Forgets the requests of the sign-in and start, so the counts in the tests cover only what
    // happens once the page is open.
    service->ClearRequests();
    return page;
}

// The cards cover most of the schedule's side: the page's colour is counted beside it.
void SchedulePageTest::CheckScreenshot(QWidget* page, const QString& name, const QColor& background)
{
    // Splits the page at 66 percent of its width: at 1000 pixels the checked area starts at 660
    // and is 340 wide.
    const int separator = qRound(page->width() * 0.66);
    const QRect details(separator, 0, page->width() - separator, page->height());
    const QString problem = ScreenshotProblem(SaveScreenshot(page, name), background, 0, details);
    QVERIFY2(problem.isEmpty(), qPrintable(name + ": " + problem));
}

void SchedulePageTest::everyScheduleAsServed_data()
{
    AddThemeRows();
}

// Every block, day text, card and section as the configuration defines them; the details pane
// stays empty until a click.
void SchedulePageTest::everyScheduleAsServed()
{
    QFETCH(bool, dark);
    // The theme comes first, so that both the page and the background colour read later from UiKit
    // belong to it.
    UseTheme(dark);
    const QJsonObject state = ServedState(*service);
    ScheduleWidgetDesktop* page = OpenSchedule(state);
    QVERIFY(page);
    QCOMPARE(State(page), QString("init"));
    QVERIFY(VisibleTexts(FindItem(page, "detailsContainer")).isEmpty());
    // The day texts are written out by hand, not derived, so the page's sorting and naming are
    // really tested: the served days 6, 5 must read "Сб, вс".
    const QList<ShownBlock> expected = ExpectedBlocks(Configuration(state), {{1, "Пн, ср, пт"}, {2, "Сб, вс"}});
    // Guards the comparison below, which two empty lists would pass as well.
    QCOMPARE(expected.size(), 2);
    // Taken before ShownBlocks, which scrolls the list away from its top.
    CheckScreenshot(page, "schedule", UI::UiKit::GetInstance()->ScreenSecondaryBackgroundColor());
    const QList<ShownBlock> shown = ShownBlocks(page);
    QCOMPARE(Describe(shown), Describe(expected));
    // The covers come from the media server; the service is asked nothing.
    for (const auto& request : service->Requests())
        QVERIFY2(request.Path().startsWith("/media/"), request.target.constData());
}

void SchedulePageTest::dayText_data()
{
    QTest::addColumn<QList<int>>("weekdays");
    QTest::addColumn<QString>("text");
    // Days are sorted from Monday on and only the first is capitalised: 6, 0 becomes "Пн, вс".
    QTest::newRow("6, 0") << QList<int>{6, 0} << "Пн, вс";
    QTest::newRow("3") << QList<int>{3} << "Чт";
    QTest::newRow("4, 0, 2") << QList<int>{4, 0, 2} << "Пн, ср, пт";
    QTest::newRow("every day") << QList<int>{0, 1, 2, 3, 4, 5, 6} << "Пн, вт, ср, чт, пт, сб, вс";
    // 7 and -1 are no week days and are dropped; 1 and 3 remain and are sorted into "Вт, чт".
    QTest::newRow("outside the week") << QList<int>{7, 1, -1, 3} << "Вт, чт";
    QTest::newRow("none of the week") << QList<int>{9} << "";
}

void SchedulePageTest::dayText()
{
    QFETCH(QList<int>, weekdays);
    QFETCH(QString, text);
    // One schedule with one period and no playlists. Only the days vary from row to row.
    const QJsonObject configuration =
        Configuration({{3, "Неделя", weekdays, {{"Утро", "08:00", "12:00", 50, 50, 0, 0, 0}}}}, QJsonArray());
    ScheduleWidgetDesktop* page = OpenSchedule(Serving(ServedState(*service), configuration));
    QVERIFY(page);
    const QList<ShownBlock> shown = ShownBlocks(page);
    // However many days the row has, they fold into a single block.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].header.value(0), QString("Неделя"));
    // An empty day text shows no text at all: the card's name comes next.
    QCOMPARE(shown[0].header.value(1), text.isEmpty() ? QString("Утро") : text);
}

void SchedulePageTest::wordAfterTheCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    // Russian picks the word by the last digit: 1 and 21 take "трек", 3 and 22 "трека", 25
    // "треков". Endings from 11 to 14 are the exception, hence the rows 11 and 112, which take
    // "треков" in spite of their last digits 1 and 2.
    QTest::newRow("1") << 1 << "1 трек";
    QTest::newRow("3") << 3 << "3 трека";
    QTest::newRow("11") << 11 << "11 треков";
    QTest::newRow("21") << 21 << "21 трек";
    QTest::newRow("22") << 22 << "22 трека";
    QTest::newRow("25") << 25 << "25 треков";
    QTest::newRow("112") << 112 << "112 треков";
}

void SchedulePageTest::wordAfterTheCount()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    // Playlist 4 is missing from the catalogue on purpose of no click being made: the card's count
    // comes from the configuration's track list alone.
    const QJsonObject configuration =
        Configuration({{3, "Неделя", {0}, {{"Утро", "08:00", "12:00", 50, 50, 0, 0, 4}}}},
                      QJsonArray{ConfigurationPlaylist(4, "photo", "Снимки", "", count)});
    ScheduleWidgetDesktop* page = OpenSchedule(Serving(ServedState(*service), configuration));
    QVERIFY(page);
    const QList<ShownBlock> shown = ShownBlocks(page);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].cards.size(), 1);
    const QStringList card = shown[0].cards[0];
    // The photo section is the last of the card, so everything from its title on is exactly title,
    // name and count.
    QCOMPARE(card.mid(card.indexOf("Фото плейлист")), (QStringList{"Фото плейлист", "Снимки", text}));
}

void SchedulePageTest::eachSectionAsksItsOwnPlaylist_data()
{
    AddThemeRows();
}

// The three playlists of the period "День" share the id 9; each click asks its own section and
// shows what that section answers: music and video in the list, photo in the two-column grid.
// The preloader takes every click while a request runs; a model that a later click replaces
// goes.
void SchedulePageTest::eachSectionAsksItsOwnPlaylist()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    const QJsonObject state = ServedState(*service);
    const QJsonObject tracks =
        state["objects"].toObject()[QString::fromStdString(kStandInObjectCode)].toObject()["playlist_tracks"].toObject();
    ScheduleWidgetDesktop* page = OpenSchedule(state);
    QVERIFY(page);
    const QColor background = UI::UiKit::GetInstance()->ScreenSecondaryBackgroundColor();

    // The delay keeps the page in its loading state long enough for the screenshot and for a
    // second click.
    service->SetFaults({{"playlists/music/9", QJsonObject{{"delay_ms", 1500}}}});
    ClickPlaylist(page, "День", "Музыкальный плейлист");
    // Compared without waiting: the click itself has to switch the page to loading.
    QCOMPARE(State(page), QString("loading"));
    QVERIFY(Visible(page, "fullScreenThrobber"));
    CheckScreenshot(page, "schedule_loading", VeiledColor(background));
    QTRY_COMPARE(service->RequestsTo("/playlists/music/9").size(), size_t(1));
    // This click falls on the preloader and must have no effect. That is checked further down,
    // once the first answer is in, so that a request it had caused would have had time to arrive.
    ClickPlaylist(page, "День", "Видео плейлист");
    // The limit has to stay well above the 1500 ms by which the answer is held back.
    QTRY_COMPARE_WITH_TIMEOUT(State(page), QString("musicPlaylist"), 5000);
    QVERIFY(!Visible(page, "fullScreenThrobber"));
    QCOMPARE(service->RequestsTo("/playlists/video/9").size(), size_t(0));
    service->SetFaults({});
    QCOMPARE(FindItem(page, "playlistNameText")->property("text").toString(), QString("Общий"));
    QCOMPARE(FindItem(page, "tracksCountText")->property("text").toString(), QString("Треков: 1"));
    QTRY_COMPARE(ShownTracks(page), TrackTexts(tracks["music/9"].toArray()));
    QVERIFY(Visible(page, "tracksListView"));
    QVERIFY(!Visible(page, "tracksGridView"));
    QVERIFY(!Visible(page, "noTracksText"));
    CheckScreenshot(page, "schedule_music", background);
    // A QPointer turns null when its object is deleted and doesn't keep it alive, which makes the
    // model's end observable.
    QPointer<QObject> musicModel = FindItem(page, "tracksListView")->property("model").value<QObject*>();
    // Needed for the later check that the model is gone, which a pointer that was null from the
    // start would also pass.
    QVERIFY(musicModel);

    ClickPlaylist(page, "День", "Видео плейлист");
    // The same state as before the click, but the click sets "loading" at once, so this waits for
    // the new answer and isn't met by the old one.
    QTRY_COMPARE(State(page), QString("musicPlaylist"));
    QCOMPARE(service->RequestsTo("/playlists/video/9").size(), size_t(1));
    QTRY_COMPARE(ShownTracks(page), TrackTexts(tracks["video/9"].toArray()));
    // The configuration lists 1 track for the id 9 and the catalogue's video section 2, so this
    // count has to come from the answer.
    QCOMPARE(FindItem(page, "tracksCountText")->property("text").toString(), QString("Треков: 2"));
    QVERIFY(!musicModel);
    CheckScreenshot(page, "schedule_video", background);

    ClickPlaylist(page, "День", "Фото плейлист");
    QTRY_COMPARE(State(page), QString("photoPlaylist"));
    QCOMPARE(service->RequestsTo("/playlists/photo/9").size(), size_t(1));
    QVERIFY(Visible(page, "tracksGridView"));
    QVERIFY(!Visible(page, "tracksListView"));
    QTRY_COMPARE(ShownPhotos(page), TrackImages(tracks["photo/9"].toArray()));
    QCOMPARE(FindItem(page, "tracksCountText")->property("text").toString(), QString("Треков: 4"));
    // Two columns: the second cell beside the first, the third below it.
    const QList<QQuickItem*> cells = FindItemsOfType(FindItem(page, "tracksGridView"), "PhotoTrack");
    // Also protects the indexing below, which reads the first three cells.
    QCOMPARE(cells.size(), 4);
    const QPointF first = cells[0]->mapToScene(QPointF()), second = cells[1]->mapToScene(QPointF()),
                  third = cells[2]->mapToScene(QPointF());
    QCOMPARE(second.y(), first.y());
    QVERIFY(second.x() > first.x());
    QCOMPARE(third.x(), first.x());
    QVERIFY(third.y() > first.y());
    QTest::qWait(300);
    CheckScreenshot(page, "schedule_photo", background);

    // The order of the playlist requests over the whole test. Media requests are left out, and
    // each path is cut to start at the object's code, so the swallowed click would show up here as
    // an extra entry.
    QStringList asked;
    for (const auto& request : service->Requests()) {
        if (request.Path().contains("/playlists/"))
            asked << QString::fromUtf8(request.method + " " + request.Path().mid(request.Path().indexOf("shop-1")));
    }
    QCOMPARE(asked, (QStringList{"GET shop-1/playlists/music/9", "GET shop-1/playlists/video/9",
                                 "GET shop-1/playlists/photo/9"}));
}

void SchedulePageTest::emptyPlaylistErrorAndRetry_data()
{
    AddThemeRows();
}

// A playlist without tracks shows its cover, name and a count of 0; a failed request shows the
// bare message, and another click tries again.
void SchedulePageTest::emptyPlaylistErrorAndRetry()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    ScheduleWidgetDesktop* page = OpenSchedule(ServedState(*service));
    QVERIFY(page);
    const QColor background = UI::UiKit::GetInstance()->ScreenSecondaryBackgroundColor();

    // The card promises 2 tracks for playlist 8, but the catalogue answers with an empty list. The
    // pane follows the answer and shows 0.
    ClickPlaylist(page, "Вечер", "Музыкальный плейлист");
    QTRY_COMPARE(State(page), QString("empty"));
    QCOMPARE(VisibleTexts(FindItem(page, "detailsContainer")),
             (QStringList{"Тишина", "Треков: 0", "В этом плейлисте нет треков"}));
    QVERIFY(!Visible(page, "tracksListView"));
    QVERIFY(!Visible(page, "tracksGridView"));
    CheckScreenshot(page, "schedule_empty", background);

    // The fault is tied to one playlist path, so other requests are served as usual. The service
    // answers with an error code that the page turns into a message of its own.
    service->SetFaults({{"playlists/music/5", QJsonObject{{"api_error", 404005}}}});
    ClickPlaylist(page, "Утро", "Музыкальный плейлист");
    QTRY_COMPARE(State(page), QString("error"));
    // The whole pane is compared, so the name and count of the playlist shown before must be gone
    // as well.
    QCOMPARE(VisibleTexts(FindItem(page, "detailsContainer")), QStringList{"Плейлист не найден"});
    CheckScreenshot(page, "schedule_error", background);

    // Here the connection is dropped instead of an error being answered, which has to give a
    // different message.
    service->SetFaults({{"playlists/music/5", QJsonObject{{"drop_after", 0}}}});
    ClickPlaylist(page, "Утро", "Музыкальный плейлист");
    // The page is still in "error" from the previous click. Without waiting for "loading" first,
    // the next line could be met by that old state.
    QTRY_COMPARE(State(page), QString("loading"));
    QTRY_COMPARE(State(page), QString("error"));
    QCOMPARE(VisibleTexts(FindItem(page, "detailsContainer")), QStringList{"Отсутствует связь с сервером"});

    service->SetFaults({});
    ClickPlaylist(page, "Утро", "Музыкальный плейлист");
    QTRY_COMPARE(State(page), QString("musicPlaylist"));
    QCOMPARE(FindItem(page, "playlistNameText")->property("text").toString(), kMorningJazz);
    QTRY_COMPARE(ShownTracks(page).size(), 3);
    // One request for each of the three clicks: the error, the dropped connection and the success.
    // A retry made by the page on its own would raise the number.
    QCOMPARE(service->RequestsTo("/playlists/music/5").size(), size_t(3));
}

void SchedulePageTest::closeReturnsToNowPlaying()
{
    // Held by a QPointer so that the deletion of the page can be seen at the end.
    QPointer<ScheduleWidgetDesktop> page = OpenSchedule(ServedState(*service));
    QVERIFY(page);
    Click(FindItem(page, "backButton"));
    QStackedWidget* pages = PageStack(shell);
    QCOMPARE(pages->currentIndex(), 0);
    // The page has to leave the stack, not just be hidden behind the now-playing page.
    QCOMPARE(pages->count(), 1);
    // Popped screens have to be released before the pointer is checked; leaving the stack and
    // being deleted are separate steps.
    ReleasePoppedScreens();
    QVERIFY(!page);
}

void SchedulePageTest::playerItemReturnsToNowPlaying_data()
{
    AddThemeRows();
}

// The schedule is none of the side bar's pages: no item is highlighted, and "Плеер" leads back.
void SchedulePageTest::playerItemReturnsToNowPlaying()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    QPointer<ScheduleWidgetDesktop> page = OpenSchedule(ServedState(*service));
    QVERIFY(page);
    // -1 stands for no highlighted item.
    QCOMPARE(SideBarCurrentItem(shell), -1);
    // The page's colour counted beside its cards, as CheckScreenshot does.
    const QPoint details = page->mapTo(window.get(), QPoint(qRound(page->width() * 0.66), 0));
    // The screenshot covers the whole window, so the area is given in window coordinates: from the
    // split inside the page to the window's right edge.
    const QRect area(details, QSize(window->width() - details.x(), window->height()));
    const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), "schedule_in_shell"),
                                              UI::UiKit::GetInstance()->ScreenSecondaryBackgroundColor(), 0, area);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    ClickSideBar(shell, "Плеер");
    QStackedWidget* pages = PageStack(shell);
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(SideBarCurrentItem(shell), int(UI::SideBar::PLAYER));

    // Opened a second time to leave by the other way: the back button has to restore the highlight
    // of "Плеер" just as the side bar does.
    page = OpenScheduleFromNowPlaying(shell);
    QVERIFY(page);
    QCOMPARE(SideBarCurrentItem(shell), -1);
    Click(FindItem(page, "backButton"));
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(SideBarCurrentItem(shell), int(UI::SideBar::PLAYER));
}

// The shell drops the page while its request runs; the reply finds nothing to show.
void SchedulePageTest::lateReplyAfterThePageWent()
{
    QPointer<ScheduleWidgetDesktop> page = OpenSchedule(ServedState(*service));
    QVERIFY(page);
    service->SetFaults({{"playlists/video/6", QJsonObject{{"delay_ms", 700}}}});
    ClickPlaylist(page, "Утро", "Видео плейлист");
    QCOMPARE(State(page), QString("loading"));
    // The request must have reached the service before the page is dropped, otherwise there would
    // be no late answer to test.
    QTRY_COMPARE(service->RequestsTo("/playlists/video/6").size(), size_t(1));
    ClickSideBar(shell, "Настройки");
    ReleasePoppedScreens();
    QVERIFY(!page);
    // Longer than the 700 ms delay, so the answer comes in while the test is still running and the
    // page is already gone.
    QTest::qWait(1200);
    QVERIFY(PageStack(shell)->currentWidget()->objectName() == "SettingsWidgetDesktop");
}

void SchedulePageTest::cardLabelsShowWhole_data()
{
    AddWindowAndThemeRows();
}

// Every label of the cards, at the top of the list and at its end.
void SchedulePageTest::cardLabelsShowWhole()
{
    // This size hides the fixture's member of the same name for the rest of the test.
    QFETCH(QSize, window);
    QFETCH(bool, dark);
    UseTheme(dark);
    ScheduleWidgetDesktop* page = OpenSchedule(ServedState(*service));
    QVERIFY(page);
    // Resized with the page already open, so the labels have to adapt to the new width.
    QVERIFY(ResizeWindow(window));
    QQuickItem* list = FindItem(page, "scheduleListView");
    QVERIFY(list);
    // Only labels of existing delegates can be examined, which is why the check is made here and
    // again at the end of the list.
    QStringList cut = TextsNotWhole(list);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    CheckScreenshot(page, "schedule_" + SizeText(window),
                    UI::UiKit::GetInstance()->ScreenSecondaryBackgroundColor());
    // Brings the last blocks into view so that their delegates are made; the frame awaited next
    // lets them be laid out before their texts are measured.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    QVERIFY(WaitForRendering(page));
    cut = TextsNotWhole(list);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
}

// Supplies main with the application object that the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(SchedulePageTest)

#include "SchedulePageTest.moc"
