/*
 * Shows the delegates with sample rows and checks how they look: texts, icons, pictures,
 * placeholders, corners and state colours. Some checks read properties of items found by object
 * name; others grab the widget and compare the pixels at points mapped from an item to the scene.
 * Pictures load while the event loop runs, so the tests wait for an image's status first, and the
 * pixel checks also wait for a rendering or repeat the grab until the colour fits. The theme is
 * shared state, set by the tests that depend on it before they build their list.
 */
#include "LooksTest.h"

#include "DelegateList.h"
#include "SampleRows.h"

#include "support/PhonePhoto.h"
#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "ui/list_models/AdsModel.h"
#include "ui/list_models/PlaybackTracksModel.h"
#include "ui/ui_kit/UiKit.h"

#include <QFile>
#include <QJSValue>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTcpServer>
#include <QThreadPool>
#include <QtMath>
#include <QtTest>

#include <optional>

using UI::UiKit;

namespace {

// Each name is used as the key for SampleModel, as the file name of the test document and as the
// name of the screenshot, so the three have to agree.
const QStringList kDelegates = {"Region", "StringDelegate", "BusinessType", "MusicStyle", "ObjectView",
                                "AdView", "Playlist", "PhotoTrack", "VideoTrack", "PlayableMusicTrack"};

// An address on loopback where nothing listens: loading from it fails at once.
QString UnreachableImage()
{
    QTcpServer server;
    // Given no port, the system picks a free one. It has to be read before close(), since a server
    // that no longer listens reports port 0.
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return QString("http://127.0.0.1:%1/cover.png").arg(port);
}

// A photo of a camera's size, `colour` but for bands of another colour at its left and right
// edge, which a tile's crop leaves out; saved beside the test once, its address returned.
QString Photo(const QString& name, const QColor& colour)
{
    const QString path = QCoreApplication::applicationDirPath() + "/" + name + ".png";
    // An existing file is reused by its name alone. After a change of colour or size the old file
    // has to be deleted, or the name changed, for the new photo to be drawn.
    if (QFile::exists(path))
        return QUrl::fromLocalFile(path).toString();
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(colour);
    QPainter painter(&photo);
    // A square crop from the middle of 4000 x 3000 keeps x from 500 to 3500, so the bands, 0 to
    // 400 and 3600 to 4000, fall outside it. Green at a tile's edge means that the photo was
    // squeezed in rather than cropped.
    painter.fillRect(0, 0, 400, 3000, Qt::green);
    painter.fillRect(3600, 0, 400, 3000, Qt::green);
    painter.end();
    return photo.save(path) ? QUrl::fromLocalFile(path).toString() : QString();
}

// Allows 3 steps per channel for scaling and blending: a red of 200 matches 197 to 203, but not
// 204.
bool Near(const QColor& shown, const QColor& expected)
{
    return std::abs(shown.red() - expected.red()) <= 3 && std::abs(shown.green() - expected.green()) <= 3
        && std::abs(shown.blue() - expected.blue()) <= 3;
}

// The colour of the pixel of a grab of the list that holds `point` of the item.
QColor ShownAt(const QImage& grab, QQuickItem* item, QPointF point)
{
    // Scene coordinates are used directly as pixel positions in the grab, which holds at a device
    // pixel ratio of 1. Rounding down gives the pixel that contains the point: x 12.7 lies in
    // pixel 12.
    const QPointF scene = item->mapToScene(point);
    return grab.pixelColor(qFloor(scene.x()), qFloor(scene.y()));
}

// Only status 2, loading, counts as unsettled. An empty or failed image passes, and so does a part
// that the delegate does not have, so one list of names serves all the delegates.
bool ImagesSettled(const QList<QQuickItem*>& rows)
{
    for (QQuickItem* row : rows) {
        for (const char* name : {"image", "placeholder", "icon", "checkMark", "activeIcon", "downloadedMark"}) {
            QQuickItem* image = PartOf(row, name);
            if (image && ImageStatus(image) == 2)
                return false;
        }
    }
    return true;
}

} // namespace

void LooksTest::initTestCase()
{
    TestSupport::FailOnQmlWarnings();
    UiKit::GetInstance()->SetDeviceType(UiKit::Desktop);
}

void LooksTest::listShowsItsRows_data()
{
    QTest::addColumn<QString>("delegate");
    QTest::addColumn<bool>("dark");
    for (const QString& delegate : kDelegates) {
        QTest::newRow(qPrintable(delegate + "/dark")) << delegate << true;
        QTest::newRow(qPrintable(delegate + "/light")) << delegate << false;
    }
}

void LooksTest::listShowsItsRows()
{
    QFETCH(QString, delegate);
    QFETCH(bool, dark);
    TestSupport::UseTheme(dark);

    std::unique_ptr<QAbstractItemModel> model = SampleModel(delegate, 5);
    DelegateList list(delegate, model.get());
    const QList<QQuickItem*> rows = list.Rows();
    QCOMPARE(rows.size(), 5);
    // VisibleTexts leaves hidden items out, so this fails both for a text that is missing and for
    // one that shows when it should not.
    for (int row = 0; row < rows.size(); ++row)
        QCOMPARE(VisibleTexts(rows.at(row)), ShownTexts(delegate, *model, row));
    // The screenshot below would otherwise catch pictures halfway through loading.
    QTRY_VERIFY(ImagesSettled(rows));

    const QImage screenshot = TestSupport::SaveScreenshot(list.Widget(), delegate);
    const QString problem = TestSupport::ScreenshotProblem(screenshot);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void LooksTest::businessTypeIconOfTheTheme_data()
{
    TestSupport::AddThemeRows();
}

void LooksTest::businessTypeIconOfTheTheme()
{
    QFETCH(bool, dark);
    TestSupport::UseTheme(dark);
    std::unique_ptr<QAbstractItemModel> model = SampleModel("BusinessType", 3);
    DelegateList list("BusinessType", model.get());
    const QList<QQuickItem*> rows = list.Rows();
    QCOMPARE(rows.size(), 3);
    const auto iconOfTheme = [&](int row, bool darkTheme) {
        return RoleValue(*model, row, darkTheme ? "darkThemeIconUrl" : "lightThemeIconUrl").toUrl();
    };

    for (int row = 0; row < rows.size(); ++row) {
        QQuickItem* icon = PartOf(rows.at(row), "icon");
        // The source is compared at once because a binding sets it, while the status below is
        // waited for because the file still has to load.
        QCOMPARE(icon->property("source").toUrl(), iconOfTheme(row, dark));
        QTRY_COMPARE(ImageStatus(icon), 1);
    }

    // The switch reaches every row at once, without a reload of the list.
    TestSupport::UseTheme(!dark);
    // The items found before the switch are used again, and without any waiting, so the sources
    // must have changed by the time UseTheme() returns. Rows built anew by a reset of the list
    // would not pass for the old ones.
    for (int row = 0; row < rows.size(); ++row)
        QCOMPARE(PartOf(rows.at(row), "icon")->property("source").toUrl(), iconOfTheme(row, !dark));
}

void LooksTest::adIconByFileEnding_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("audio");

    // Only a path that ends in ".mp3" gets the audio icon. "84mp3" lacks the dot and "85.mp3.mp4"
    // has the ending in the wrong place, so both get the video icon, as does a path with no
    // ending.
    QTest::newRow(".mp3") << "ads/81.mp3" << true;
    QTest::newRow(".mp4") << "ads/82.mp4" << false;
    QTest::newRow("no ending") << "ads/83" << false;
    QTest::newRow("mp3 without the dot") << "ads/84mp3" << false;
    QTest::newRow(".mp3 inside the name") << "ads/85.mp3.mp4" << false;
}

void LooksTest::adIconByFileEnding()
{
    QFETCH(QString, path);
    QFETCH(bool, audio);

    Core::DataTypes::Playback::Track clip;
    clip.path = path.toStdString();
    clip.name = "Ролик";
    UI::ListModels::AdsModel model;
    model.loadAds({clip});
    DelegateList list("AdView", &model);
    const QList<QQuickItem*> rows = list.Rows();
    QCOMPARE(rows.size(), 1);

    QQuickItem* icon = PartOf(rows.at(0), "icon");
    const UiKit* kit = UiKit::GetInstance();
    QCOMPARE(icon->property("source").toString(),
             audio ? kit->AdViewAudioAdIconSource() : kit->AdViewVideoAdIconSource());
    QTRY_COMPARE(ImageStatus(icon), 1);
}

void LooksTest::imageOrPlaceholder_data()
{
    QTest::addColumn<QString>("delegate");
    QTest::addColumn<QString>("imageUrl");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("placeholder");

    const UiKit* kit = UiKit::GetInstance();
    const QString unreachable = UnreachableImage();
    const QList<std::pair<QString, QString>> delegates = {{"ObjectView", kit->ObjectPlaceholderImageSource()},
                                                          {"Playlist", kit->PlaylistPlaceholderImageSource()},
                                                          {"PhotoTrack", kit->PlaylistPlaceholderImageSource()}};
    // The number is the image status to wait for: 0 for an empty address, 3 for a failed load, 1
    // for a loaded picture. The placeholder's source is expected to be the same in all three
    // cases; only its visibility differs.
    for (const auto& [delegate, placeholder] : delegates) {
        QTest::newRow(qPrintable(delegate + ": empty address")) << delegate << "" << 0 << placeholder;
        QTest::newRow(qPrintable(delegate + ": fails to load")) << delegate << unreachable << 3 << placeholder;
        QTest::newRow(qPrintable(delegate + ": loads")) << delegate << kLoadingImage << 1 << placeholder;
    }
}

void LooksTest::imageOrPlaceholder()
{
    QFETCH(QString, delegate);
    QFETCH(QString, imageUrl);
    QFETCH(int, status);
    QFETCH(QString, placeholder);
    std::optional<TestSupport::ExpectedQmlWarning> failure;
    // The expectation is set up before the list exists, because the load that fails can start as
    // soon as the model is bound.
    if (status == 3)
        failure.emplace("QML RoundedPicture: Connection refused");

    std::unique_ptr<QAbstractItemModel> model = ModelWithImage(delegate, imageUrl);
    DelegateList list(delegate, model.get());
    const QList<QQuickItem*> rows = list.Rows();
    QCOMPARE(rows.size(), 1);
    QQuickItem* image = PartOf(rows.at(0), "image");
    QQuickItem* shownPlaceholder = PartOf(rows.at(0), "placeholder");

    QCOMPARE(shownPlaceholder->property("source").toString(), placeholder);
    QTRY_COMPARE(ImageStatus(image), status);
    QTRY_COMPARE(ImageStatus(shownPlaceholder), 1);
    // Exactly one of the two may show. Statuses 0 and 3 both leave the placeholder up, and a
    // loaded picture has to hide it.
    QCOMPARE(image->isVisible(), status == 1);
    QCOMPARE(shownPlaceholder->isVisible(), status != 1);
}

void LooksTest::roundedCorners_data()
{
    QTest::addColumn<QString>("delegate");
    for (const char* delegate : {"PhotoTrack", "Playlist", "ObjectView"})
        QTest::newRow(delegate) << delegate;
}

// The photo fills the picture to its edges, cropped to its middle, and the corners, rounded to
// an eighth of the side, show what lies below.
void LooksTest::roundedCorners()
{
    QFETCH(QString, delegate);
    const QColor colour(200, 30, 160);
    const QString photo = Photo("photo", colour);
    QVERIFY(!photo.isEmpty());
    std::unique_ptr<QAbstractItemModel> model = ModelWithImage(delegate, photo);
    DelegateList list(delegate, model.get());
    const QList<QQuickItem*> rows = list.Rows();
    QCOMPARE(rows.size(), 1);
    // A photo tile is a rounded image itself.
    QQuickItem* picture = TestSupport::FindItemsOfType(rows.at(0), "RoundedImage").value(0, rows.at(0));
    QTRY_COMPARE(ImageStatus(PartOf(picture, "image")), 1);
    // A ready status says that the picture is loaded, not that it has been drawn; the grab needs a
    // rendering after it.
    QVERIFY(TestSupport::WaitForRendering(list.Widget()));

    const QImage grab = list.Widget()->grab().toImage();
    const qreal side = picture->width();
    QCOMPARE(picture->height(), side);
    // Taken 3 pixels left of the picture, this is the background that a rounded corner should let
    // through.
    const QColor below = ShownAt(grab, picture, QPointF(-3, 1));
    QStringList wrong;
    // Mismatches are collected rather than failing at once, so that one run names every wrong
    // point.
    const auto expect = [&](const char* where, QPointF point, const QColor& expected) {
        const QColor shown = ShownAt(grab, picture, point);
        if (!Near(shown, expected))
            wrong << QString("%1: %2, not %3").arg(where, shown.name(), expected.name());
    };
    // The four edge points lie one pixel inside the picture, at 1 and at side - 2, where a gap or
    // an uncropped band would show first.
    expect("the middle", QPointF(side / 2, side / 2), colour);
    expect("the left edge", QPointF(1, side / 2), colour);
    expect("the right edge", QPointF(side - 2, side / 2), colour);
    expect("the top edge", QPointF(side / 2, 1), colour);
    expect("the bottom edge", QPointF(side / 2, side - 2), colour);
    // With a radius of side / 8 this point is the centre of the corner's circle, so it belongs to
    // the photo. For a side of 160 that is (20, 20). A far larger radius would cut it off.
    expect("past the top left corner's curve", QPointF(side / 8, side / 8), colour);
    const qreal corner = 0.25;
    // At a side of 160 the point (0.25, 0.25) is about 27.9 from the circle's centre at (20, 20),
    // well beyond the radius of 20, so only the background may show there.
    expect("the top left corner", QPointF(corner, corner), below);
    expect("the top right corner", QPointF(side - corner, corner), below);
    expect("the bottom left corner", QPointF(corner, side - corner), below);
    expect("the bottom right corner", QPointF(side - corner, side - corner), below);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    TestSupport::SaveScreenshot(list.Widget(), "rounded_" + delegate);
}

// A photo that comes after another one shows in its place, however quickly they follow.
void LooksTest::pictureFollowsItsSource()
{
    const QList<std::pair<QString, QColor>> photos = {
        {Photo("first", QColor(200, 30, 160)), QColor(200, 30, 160)},
        {Photo("second", QColor(20, 160, 90)), QColor(20, 160, 90)},
        {Photo("third", QColor(240, 200, 20)), QColor(240, 200, 20)}};
    std::unique_ptr<QAbstractItemModel> model = ModelWithImage("PhotoTrack", photos[0].first);
    DelegateList list("PhotoTrack", model.get());
    const QList<QQuickItem*> rows = list.Rows();
    QCOMPARE(rows.size(), 1);
    QQuickItem* tile = rows.at(0);
    QQuickItem* image = PartOf(tile, "image");
    const QPointF middle(tile->width() / 2, tile->height() / 2);
    // Every call takes a new grab. Inside QTRY_VERIFY it is therefore repeated until the new photo
    // is really drawn, which can be later than the ready status.
    const auto shown = [&] { return ShownAt(list.Widget()->grab().toImage(), tile, middle); };
    QTRY_VERIFY(ImageStatus(image) == 1 && Near(shown(), photos[0].second));

    tile->setProperty("source", photos[1].first);
    // Checked without waiting: the moment the source changes, the image must be loading and
    // hidden, or the old photo would stand under the new address.
    QCOMPARE(ImageStatus(image), 2);
    QVERIFY(!image->isVisible());
    QTRY_VERIFY(ImageStatus(image) == 1 && Near(shown(), photos[1].second));

    // The first one's decoding, once under way, gives way to the third, and its late end
    // changes nothing.
    tile->setProperty("source", photos[0].first);
    // Lets the load of the first photo get under way before the next line replaces it; without
    // this the two changes could merge into one.
    QCoreApplication::processEvents();
    tile->setProperty("source", photos[2].first);
    QTRY_VERIFY(ImageStatus(image) == 1 && Near(shown(), photos[2].second));
    // Waits for work left on the global thread pool, and then delivers what it posted. If the
    // abandoned first photo still got through, the middle would turn from (240, 200, 20) back to
    // (200, 30, 160) and the last check would fail.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(TestSupport::WaitForRendering(list.Widget()));
    QVERIFY(Near(shown(), photos[2].second));
}

void LooksTest::phonePhotoShownUpright_data()
{
    QTest::addColumn<int>("orientation");
    // These are the four EXIF orientations that only turn a picture; 2, 4, 5 and 7 also mirror it
    // and are not tried here.
    QTest::newRow("1: as stored") << 1;
    QTest::newRow("3: upside down") << 3;
    QTest::newRow("6: turned to the right") << 6;
    QTest::newRow("8: turned to the left") << 8;
}

// A phone's photo stands in its tile as the EXIF tag turns it, cropped to the tile as it stands
// turned: the bands along its top and bottom stay out.
void LooksTest::phonePhotoShownUpright()
{
    QFETCH(int, orientation);
    // The orientation is part of the file name, so each case has a file and an address of its own,
    // and no case can be served the picture of another.
    const QString path = QCoreApplication::applicationDirPath() + QString("/phone%1.jpg").arg(orientation);
    QVERIFY(TestSupport::WritePhonePhoto(path, orientation));
    std::unique_ptr<QAbstractItemModel> model = ModelWithImage("PhotoTrack", QUrl::fromLocalFile(path).toString());
    DelegateList list("PhotoTrack", model.get());
    const QList<QQuickItem*> rows = list.Rows();
    QCOMPARE(rows.size(), 1);
    QQuickItem* tile = rows.at(0);
    QTRY_COMPARE(ImageStatus(PartOf(tile, "image")), 1);
    QVERIFY(TestSupport::WaitForRendering(list.Widget()));

    const QImage grab = list.Widget()->grab().toImage();
    const qreal side = tile->width();
    QCOMPARE(tile->height(), side);
    // Within the picture, past the rounding of its corners.
    const qreal inside = side * 0.08;
    // At a side of 200 the points are 16 in from each edge. The corner's circle has its centre at
    // (25, 25) and a radius of 25, and (16, 16) is about 12.7 from that centre, so the photo shows
    // there.
    const QList<std::pair<Qt::Corner, QPointF>> corners = {
        {Qt::TopLeftCorner, QPointF(inside, inside)},
        {Qt::TopRightCorner, QPointF(side - inside, inside)},
        {Qt::BottomLeftCorner, QPointF(inside, side - inside)},
        {Qt::BottomRightCorner, QPointF(side - inside, side - inside)}};
    QStringList wrong;
    for (const auto& [corner, point] : corners) {
        const QColor shown = ShownAt(grab, tile, point);
        // The expected colour depends on the corner alone and not on the orientation: however the
        // photo is stored, the same quarter has to end up in the same corner. A turn that is left
        // out or goes the wrong way swaps the quarters.
        if (!TestSupport::NearColour(shown, TestSupport::PhonePhotoQuarter(corner)))
            wrong << QString("%1, %2: %3").arg(point.x()).arg(point.y()).arg(shown.name());
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    TestSupport::SaveScreenshot(list.Widget(), QString("phone_photo_%1").arg(orientation));
}

void LooksTest::playlistActiveMark_data()
{
    QTest::addColumn<bool>("active");
    QTest::newRow("active") << true;
    QTest::newRow("not active") << false;
}

void LooksTest::playlistActiveMark()
{
    QFETCH(bool, active);

    std::unique_ptr<QAbstractItemModel> model = SampleModel("Playlist", 1);
    // Written before the list is built, so the tile has the state from its first binding; a later
    // change is not what this test covers.
    QVERIFY(WriteRole(*model, 0, "isActive", active));
    DelegateList list("Playlist", model.get());
    const QList<QQuickItem*> rows = list.Rows();
    QCOMPARE(rows.size(), 1);

    const UiKit* kit = UiKit::GetInstance();
    QQuickItem* mark = PartOf(rows.at(0), "activeMark");
    QQuickItem* icon = PartOf(rows.at(0), "activeIcon");
    QCOMPARE(icon->property("source").toString(),
             active ? kit->PlaylistViewBottonActiveIcon() : kit->PlaylistViewBottonNonActiveIcon());
    // An active playlist's circle is plain; the others carry the orange gradient.
    QCOMPARE(mark->property("gradient").value<QJSValue>().isObject(), !active);
    // The colour is the same in both states. Where a gradient is set, it is drawn in place of the
    // colour, so the gradient alone makes the difference.
    QCOMPARE(mark->property("color").value<QColor>(), kit->PlaylistViewButtonActiveBackground());
}

void LooksTest::playingAndDownloadedTracks_data()
{
    QTest::addColumn<int>("playing");
    QTest::addColumn<QList<int>>("downloaded");

    // The sample list plays row 1 and has rows 0 and 2 downloaded.
    QTest::newRow("as loaded") << 1 << QList<int>{0, 2};
    QTest::newRow("the next track plays") << 2 << QList<int>{0, 2};
    // No row equals -1, so every row is expected to be transparent.
    QTest::newRow("nothing plays") << -1 << QList<int>{0, 2};
    QTest::newRow("a download finishes") << 1 << QList<int>{0, 1, 2};
    QTest::newRow("a file is gone") << 1 << QList<int>{2};
}

void LooksTest::playingAndDownloadedTracks()
{
    QFETCH(int, playing);
    QFETCH(QList<int>, downloaded);

    std::unique_ptr<QAbstractItemModel> model = SampleModel("PlayableMusicTrack", 3);
    // The cast is not checked at run time; it relies on SampleModel making a PlaybackTracksModel
    // for this delegate.
    auto* tracks = static_cast<UI::ListModels::PlaybackTracksModel*>(model.get());
    DelegateList list("PlayableMusicTrack", tracks);
    // Rows() also waits for a rendering, so the rows exist in their loaded state before the model
    // changes. The test then shows that they follow a change, not merely that they start out
    // right.
    QCOMPARE(list.Rows().size(), 3);

    // The now-playing page changes a bound model; the rows follow.
    if (playing >= 0)
        tracks->setSelectedByIdentifier(static_cast<int>(tracks->at(playing).id));
    else
        tracks->setSelected(1, false);
    // Every row is written, with true or false, so marks are taken away as well as added: for {2},
    // row 0 loses the mark it was loaded with.
    for (int row = 0; row < 3; ++row)
        tracks->setDownloaded(row, downloaded.contains(row));

    // Collected again after the changes, which waits for them to be rendered.
    const QList<QQuickItem*> rows = list.Rows();
    const QColor playingColour = UiKit::GetInstance()->PlayableMusicTrackPlayingBackgroundColor();
    for (int row = 0; row < rows.size(); ++row) {
        QCOMPARE(rows.at(row)->property("color").value<QColor>(),
                 row == playing ? playingColour : QColor(Qt::transparent));
        QCOMPARE(PartOf(rows.at(row), "downloadedMark")->isVisible(), downloaded.contains(row));
    }
}

void LooksTest::separatorsButOnTheLastRow()
{
    std::unique_ptr<QAbstractItemModel> model = SampleModel("StringDelegate", 4);
    DelegateList list("StringDelegate", model.get());
    const QList<QQuickItem*> rows = list.Rows();
    QCOMPARE(rows.size(), 4);

    // With four rows the last index is 3, so rows 0 to 2 show the line and row 3 does not. The
    // bound has to change along with the size of the sample.
    for (int row = 0; row < rows.size(); ++row)
        QCOMPARE(PartOf(rows.at(row), "separator")->isVisible(), row < 3);
}
