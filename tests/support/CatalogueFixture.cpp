#include "support/CatalogueFixture.h"

#include "support/Accounts.h"
#include "support/PlayReports.h"
#include "support/Screens.h"
#include "ui/desktop/BaseWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QCoreApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSet>
#include <QStackedWidget>
#include <QtTest>

#include <algorithm>

using UI::Desktop::BaseWidgetDesktop;
using namespace TestSupport;

namespace {

// The key of the playback object under "objects" in the service's state; what reads and what
// changes the catalogue here both go through it.
const QString kObject = QString::fromStdString(kStandInObjectCode);

// The pictures are written and served under the path made here, so the two cannot drift apart.
QString PicturePath(const QString& name)
{
    return QCoreApplication::applicationDirPath() + "/" + name + ".png";
}

QJsonObject Playlist(int id, const QString& name, int tracksCount, bool active = false, const QString& image = "")
{
    // The id is added to 3 MiB, so playlists differ in size too: playlist 11 has 3145728 + 11 =
    // 3145739 bytes.
    return {{"id", id}, {"name", name}, {"image", image}, {"content_size_bytes", 3 * 1024 * 1024 + id},
            {"tracks_count", tracksCount}, {"active", active}};
}

// Track ids are the playlist id times 100 plus the position, so the third track of playlist 41 is
// 4103; ids stay apart between playlists while a list has fewer than 100 tracks. The position also
// completes the image address: a base ending in "photo-41-" gives "photo-41-3". With no base the
// image stays empty.
QJsonArray Tracks(int playlistId, int count, const QString& imageBase = "")
{
    QJsonArray tracks;
    for (int i = 1; i <= count; ++i)
        tracks.append(QJsonObject{{"id", playlistId * 100 + i},
                                  {"name", QStringLiteral("Трек %1.%2").arg(playlistId).arg(i)},
                                  {"author", QStringLiteral("Автор %1").arg(i)},
                                  {"image", imageBase.isEmpty() ? "" : imageBase + QString::number(i)}});
    return tracks;
}

// Searches depth first, the item itself before its children. QML puts a generated number after
// "_QMLTYPE_" in a class name, so only the part before it can be compared.
QString ItemText(QQuickItem* item, const char* typePrefix)
{
    if (QString(item->metaObject()->className()).startsWith(typePrefix))
        return item->property("text").toString();
    for (QQuickItem* child : item->childItems()) {
        const QString text = ItemText(child, typePrefix);
        // Null means nothing was found in this branch and the search goes on; a text that is empty
        // but not null ends it.
        if (!text.isNull())
            return text;
    }
    return QString();
}

// Walks the visual children, not the QObject ones, and counts the item itself as a candidate. The
// first match in depth-first order wins.
QQuickItem* ItemNamed(QQuickItem* item, const QString& objectName)
{
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = ItemNamed(child, objectName))
            return found;
    }
    return nullptr;
}

// The shown ones, top to bottom and left to right.
QList<QQuickItem*> ShownInOrder(QList<QQuickItem*> items)
{
    // An item inside a hidden parent is not visible either, so it drops out here as well.
    items.erase(std::remove_if(items.begin(), items.end(), [](QQuickItem* item) { return !item->isVisible(); }),
                items.end());
    std::sort(items.begin(), items.end(), [](QQuickItem* a, QQuickItem* b) {
        // Scene coordinates make items with different parents comparable.
        const QPointF pa = a->mapToScene(QPointF());
        const QPointF pb = b->mapToScene(QPointF());
        // Items of one row may differ in y by a rounding error, so nearly equal heights count as
        // one row and x decides. Tiles at (200, 100), (0, 300) and (0, 100) come out as (0, 100),
        // (200, 100), (0, 300).
        return qFuzzyCompare(pa.y(), pb.y()) ? pa.x() < pb.x() : pa.y() < pb.y();
    });
    return items;
}

} // namespace

void CatalogueFixture::initTestCase()
{
    ShellFixture::initTestCase();
    // Each picture is filled with one colour of its own, so the pixels of a page tell which
    // picture it shows. The names are the ones ServiceState serves.
    const QList<std::pair<QString, Qt::GlobalColor>> pictures = {
        {"cover-11", Qt::darkCyan}, {"photo-41-1", Qt::yellow}, {"photo-41-2", Qt::cyan}, {"photo-41-3", Qt::magenta}};
    for (const auto& [name, colour] : pictures) {
        QImage picture(240, 240, QImage::Format_RGB32);
        picture.fill(colour);
        QVERIFY(picture.save(PicturePath(name)));
    }
}

// Keeps what the base fixture put into the object and sets only its playlists and their tracks;
// the media table is replaced as a whole. The service has to exist already, because picture
// addresses start with its media URL.
QJsonObject CatalogueFixture::ServiceState() const
{
    QJsonObject state = ShellFixture::ServiceState();
    QJsonObject objects = state["objects"].toObject();
    QJsonObject object = objects[kObject].toObject();
    const QString media = service->MediaUrl();
    object["playlists"] = QJsonObject{
        {"music", QJsonArray{Playlist(11, "Утренний джаз", 7, true, media + "cover-11"), Playlist(12, "Вечерний лаунж", 2),
                             Playlist(13, "Тишина", 0)}},
        {"stock_music", QJsonArray{Playlist(21, "Хиты недели", 2), Playlist(22, "Классика", 1)}},
        {"video", QJsonArray{Playlist(31, "Клипы", 2), Playlist(32, "Пустое видео", 0)}},
        {"photo", QJsonArray{Playlist(41, "Витрина", 3), Playlist(42, "Без фото", 0)}},
    };
    // Tracks are keyed by the playlist id as text. Each playlist above has an entry, and the ones
    // without tracks have an empty array.
    object["playlist_tracks"] = QJsonObject{
        {"11", Tracks(11, 3)}, {"12", Tracks(12, 2)}, {"13", QJsonArray()}, {"21", Tracks(21, 2)},
        {"22", Tracks(22, 1)}, {"31", Tracks(31, 2)}, {"32", QJsonArray()}, {"41", Tracks(41, 3, media + "photo-41-")},
        {"42", QJsonArray()}};
    // Qt's JSON objects are values, so the changed copies have to be put back level by level, the
    // object into the objects and those into the state.
    objects[kObject] = object;
    state["objects"] = objects;
    // Maps the names used in the image addresses to the files that initTestCase saves.
    state["media"] = QJsonObject{{"cover-11", PicturePath("cover-11")}, {"photo-41-1", PicturePath("photo-41-1")},
                                 {"photo-41-2", PicturePath("photo-41-2")}, {"photo-41-3", PicturePath("photo-41-3")}};
    return state;
}

// Asks the service on each call, so changes made through ChangeObject show in the result.
QJsonObject CatalogueFixture::Catalogue() const
{
    return service->State().value("objects")[kObject].toObject();
}

// A section that is not served gives an empty list, since a missing JSON value converts to an
// empty array.
QStringList CatalogueFixture::ServedNames(const QString& section) const
{
    QStringList names;
    for (const QJsonValue playlist : Catalogue().value("playlists")[section].toArray())
        names << playlist["name"].toString();
    return names;
}

// Joins name and author exactly as TrackRows does, so the served and the shown list can be
// compared directly.
QStringList CatalogueFixture::ServedTracks(int playlistId) const
{
    QStringList tracks;
    for (const QJsonValue track : Catalogue().value("playlist_tracks")[QString::number(playlistId)].toArray())
        tracks << track["name"].toString() + " / " + track["author"].toString();
    return tracks;
}

// Reads the whole state, lets `change` edit a copy of the object and sends the whole state back,
// so everything that `change` leaves alone stays as it was.
void CatalogueFixture::ChangeObject(const std::function<void(QJsonObject& object)>& change, const QJsonObject& media)
{
    QJsonObject state = service->State();
    QJsonObject objects = state["objects"].toObject();
    QJsonObject object = objects[kObject].toObject();
    change(object);
    objects[kObject] = object;
    state["objects"] = objects;
    QJsonObject served = state["media"].toObject();
    // An entry under a name already served replaces that file; the others stay.
    for (auto entry = media.begin(); entry != media.end(); ++entry)
        served[entry.key()] = entry.value();
    state["media"] = served;
    service->SetState(state);
}

// The other sections keep their playlists. The track lists are not touched, so a playlist with a
// new id has none until ChangeObject adds them.
void CatalogueFixture::ServePlaylists(const QString& section, const QJsonArray& playlists)
{
    ChangeObject([&](QJsonObject& object) {
        QJsonObject catalogue = object["playlists"].toObject();
        catalogue[section] = playlists;
        object["playlists"] = catalogue;
    });
}

void CatalogueFixture::Start()
{
    shell = StartSignedIn(ServerWithContacts(*service));
    // A failed check leaves only this function, so a test that goes on after Start has to look at
    // whether it failed.
    QVERIFY(shell);
    window->resize(1280, 800);
    QVERIFY(ConfigurationLoaded());
    // The log is cleared only after the configuration has loaded; earlier, its requests could
    // still arrive afterwards and mix with those a test counts.
    service->ClearRequests();
    QVERIFY(WaitForRendering(shell));
}

// The now-playing page loads the configuration as it comes up, and enables its play button
// when it has.
QQuickItem* CatalogueFixture::ConfigurationLoaded() const
{
    // The now-playing page is the first one in the stack. The wait ends after five seconds, and
    // both a missing button and one that stays disabled give null.
    QQuickItem* button = FindItem(PageStack(shell)->widget(0), "playButton");
    return button && QTest::qWaitFor([button] { return button->isEnabled(); }, 5000) ? button : nullptr;
}

// Returns null when the page shown is of another class or does not get rendered, so callers have
// to check the result before using it.
BaseWidgetDesktop* CatalogueFixture::OpenPage(const QString& label)
{
    ClickSideBar(shell, label);
    auto* page = qobject_cast<BaseWidgetDesktop*>(PageStack(shell)->currentWidget());
    if (!page || !WaitForRendering(page))
        return nullptr;
    return page;
}

// The state of the page's QML root. A page without a loaded root gives an empty string, and so
// does a root in QML's default state.
QString CatalogueFixture::State(QWidget* page)
{
    QQuickWidget* view = QuickWidgetOf(page);
    return view && view->rootObject() ? view->rootObject()->property("state").toString() : QString();
}

// Reads the state anew on each try, and once it is reached also waits for rendering, so that
// positions and pictures taken next belong to the new state.
bool CatalogueFixture::WaitForState(QWidget* page, const QString& state, int timeoutMs)
{
    const bool reached = QTest::qWaitFor([&] { return State(page) == state; }, timeoutMs);
    if (!reached)
        qWarning("the page is in state \"%s\", not \"%s\"", qPrintable(State(page)), qPrintable(state));
    return reached && WaitForRendering(page);
}

// An item that does not exist counts as not shown, so false alone does not tell a hidden item from
// a missing one.
bool CatalogueFixture::Shown(QWidget* page, const QString& objectName)
{
    QQuickItem* item = FindItem(page, objectName);
    return item && item->isVisible();
}

// Reads the text of a hidden item too; a missing item gives a null string.
QString CatalogueFixture::Text(QWidget* page, const QString& objectName)
{
    QQuickItem* item = FindItem(page, objectName);
    return item ? item->property("text").toString() : QString();
}

QList<QQuickItem*> CatalogueFixture::Tiles(QWidget* page)
{
    return ShownInOrder(FindItems(page, "playlistCell"));
}

// The names come in screen order, which lets a test compare them with ServedNames.
QStringList CatalogueFixture::TileNames(QWidget* page)
{
    QStringList names;
    for (QQuickItem* tile : Tiles(page))
        names << RowTitle(tile);
    return names;
}

// When several tiles bear the name, the first in screen order is returned; null when there is
// none.
QQuickItem* CatalogueFixture::Tile(QWidget* page, const QString& name)
{
    for (QQuickItem* tile : Tiles(page)) {
        if (RowTitle(tile) == name)
            return tile;
    }
    return nullptr;
}

// Tells the mark by its picture: the icon's source has to equal the kit's active icon. A tile
// without such an icon counts as unmarked.
bool CatalogueFixture::TileMarked(QQuickItem* tile)
{
    QQuickItem* icon = ItemNamed(tile, "activeIcon");
    return icon && icon->property("source").toString() == UI::UiKit::GetInstance()->PlaylistViewBottonActiveIcon();
}

void CatalogueFixture::ClickTile(QWidget* page, const QString& name)
{
    QQuickItem* tile = Tile(page, name);
    // Fails the running test and returns, so Click is not given a null tile.
    QVERIFY2(tile, qPrintable("no tile " + name));
    Click(tile);
}

// The two texts of a row are told apart by their QML types: the title is the first TextBodyMedium,
// the author the first TextLabelSmall.
QStringList CatalogueFixture::TrackRows(QWidget* page)
{
    QStringList rows;
    for (QQuickItem* row : ShownInOrder(FindItems(page, "trackRow")))
        rows << RowTitle(row) + " / " + ItemText(row, "TextLabelSmall_QMLTYPE_");
    return rows;
}

QString CatalogueFixture::RowTitle(QQuickItem* row)
{
    return ItemText(row, "TextBodyMedium_QMLTYPE_");
}

QList<QQuickItem*> CatalogueFixture::PhotoCells(QWidget* page)
{
    return ShownInOrder(FindItems(page, "photoCell"));
}

int CatalogueFixture::GridColumns(QWidget* page)
{
    QQuickItem* grid = FindItem(page, "gridView");
    // Rounded, so a width slightly off a multiple still counts in full: 899.9 over cells of 300
    // gives 3. A missing grid gives 0.
    return grid ? qRound(grid->width() / grid->property("cellWidth").toReal()) : 0;
}

QStringList CatalogueFixture::CatalogueRequests() const
{
    QStringList requests = RequestLog(*service);
    // Removing keeps the order of the remaining requests. The space before "/media/" ties the
    // match to the start of the path, right after the method.
    requests.erase(std::remove_if(requests.begin(), requests.end(),
                                  [](const QString& request) {
                                      return request.contains(" /media/") || request.endsWith("/player_version");
                                  }),
                   requests.end());
    return requests;
}

// A screen under its full-screen throbber shows its background through the throbber's veil.
void CatalogueFixture::Screenshots(const QString& name)
{
    // With something else on top of the shell, that widget is the one searched for the throbber,
    // not the page beneath it.
    QWidget* screen = Top() == shell ? PageStack(shell)->currentWidget() : Top();
    const bool covered = Shown(screen, "fullScreenThrobber");
    // Remembered so that the theme in use before can be set again after both pictures.
    const bool dark = UI::UiKit::GetInstance()->IsDarkTheme();
    for (bool theme : {true, false}) {
        UseTheme(theme);
        // The colours of some controls move to the new theme in an animation.
        QTest::qWait(400);
        const QString problem = BackgroundProblem(SaveScreenshot(window.get(), name), covered);
        QVERIFY2(problem.isEmpty(), qPrintable(name + ": " + problem));
    }
    UseTheme(dark);
}

// The side bar and a details panel may together cover more than the background: it has to
// show in a tenth of the picture, in a picture of more than one colour.
QString CatalogueFixture::BackgroundProblem(const QImage& image, bool covered)
{
    if (image.isNull())
        return "no image";
    const UI::UiKit* theme = UI::UiKit::GetInstance();
    QColor background = theme->ScreenBackgroundColor();
    if (covered) {
        const QColor veil = theme->TransparentBackgroundColor();
        // Lays the veil over the background by its alpha; adding 0.5 rounds to the nearest whole
        // number. A channel of 201 under a black veil of alpha 0.5 gives int(100.5 + 0.5) = 101.
        const auto mix = [share = veil.alphaF()](int under, int over) { return int(under * (1 - share) + over * share + 0.5); };
        background = QColor(mix(background.red(), veil.red()), mix(background.green(), veil.green()),
                            mix(background.blue(), veil.blue()));
    }
    // In this format each pixel is one QRgb, which is what allows a scan line to be read as an
    // array of them below.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    qint64 matching = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            colours << line[x];
            // Adds 1 for a matching pixel. Each channel may be off by 2, which takes up the
            // rounding of the blend.
            matching += qAbs(qRed(line[x]) - background.red()) <= 2 && qAbs(qGreen(line[x]) - background.green()) <= 2
                        && qAbs(qBlue(line[x]) - background.blue()) <= 2;
        }
    }
    if (colours.size() < 2)
        return "one colour only";
    // Multiplies instead of dividing, in 64 bits so that large pictures do not overflow. A picture
    // of 1280 x 800 has 1024000 pixels, so 102400 matching ones are just enough.
    if (matching * 10 < qint64(pixels.width()) * pixels.height())
        return QString("the background %1 shows in %2 pixels only").arg(background.name()).arg(matching);
    // A null string stands for no problem; Screenshots takes any other text as a failure.
    return QString();
}
