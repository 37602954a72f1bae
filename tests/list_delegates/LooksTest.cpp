#include "LooksTest.h"

#include "DelegateList.h"
#include "SampleRows.h"

#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "ui/list_models/AdsModel.h"
#include "ui/list_models/PlaybackTracksModel.h"
#include "ui/ui_kit/UiKit.h"

#include <QJSValue>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTcpServer>
#include <QtTest>

#include <optional>

using UI::UiKit;

namespace {

const QStringList kDelegates = {"Region", "StringDelegate", "BusinessType", "MusicStyle", "ObjectView",
                                "AdView", "Playlist", "PhotoTrack", "VideoTrack", "PlayableMusicTrack"};

// An address on loopback where nothing listens: loading from it fails at once.
QString UnreachableImage()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return QString("http://127.0.0.1:%1/cover.png").arg(port);
}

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
    for (int row = 0; row < rows.size(); ++row)
        QCOMPARE(VisibleTexts(rows.at(row)), ShownTexts(delegate, *model, row));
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
        QCOMPARE(icon->property("source").toUrl(), iconOfTheme(row, dark));
        QTRY_COMPARE(ImageStatus(icon), 1);
    }

    // The switch reaches every row at once, without a reload of the list.
    TestSupport::UseTheme(!dark);
    for (int row = 0; row < rows.size(); ++row)
        QCOMPARE(PartOf(rows.at(row), "icon")->property("source").toUrl(), iconOfTheme(row, !dark));
}

void LooksTest::adIconByFileEnding_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("audio");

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
    if (status == 3)
        failure.emplace("QML Image: Connection refused");

    std::unique_ptr<QAbstractItemModel> model = ModelWithImage(delegate, imageUrl);
    DelegateList list(delegate, model.get());
    const QList<QQuickItem*> rows = list.Rows();
    QCOMPARE(rows.size(), 1);
    QQuickItem* image = PartOf(rows.at(0), "image");
    QQuickItem* shownPlaceholder = PartOf(rows.at(0), "placeholder");

    QCOMPARE(shownPlaceholder->property("source").toString(), placeholder);
    QTRY_COMPARE(ImageStatus(image), status);
    QTRY_COMPARE(ImageStatus(shownPlaceholder), 1);
    QCOMPARE(image->isVisible(), status == 1);
    QCOMPARE(shownPlaceholder->isVisible(), status != 1);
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
    QCOMPARE(mark->property("color").value<QColor>(), kit->PlaylistViewButtonActiveBackground());
}

void LooksTest::playingAndDownloadedTracks_data()
{
    QTest::addColumn<int>("playing");
    QTest::addColumn<QList<int>>("downloaded");

    // The sample list plays row 1 and has rows 0 and 2 downloaded.
    QTest::newRow("as loaded") << 1 << QList<int>{0, 2};
    QTest::newRow("the next track plays") << 2 << QList<int>{0, 2};
    QTest::newRow("nothing plays") << -1 << QList<int>{0, 2};
    QTest::newRow("a download finishes") << 1 << QList<int>{0, 1, 2};
    QTest::newRow("a file is gone") << 1 << QList<int>{2};
}

void LooksTest::playingAndDownloadedTracks()
{
    QFETCH(int, playing);
    QFETCH(QList<int>, downloaded);

    std::unique_ptr<QAbstractItemModel> model = SampleModel("PlayableMusicTrack", 3);
    auto* tracks = static_cast<UI::ListModels::PlaybackTracksModel*>(model.get());
    DelegateList list("PlayableMusicTrack", tracks);
    QCOMPARE(list.Rows().size(), 3);

    // The now-playing page changes a bound model; the rows follow.
    if (playing >= 0)
        tracks->setSelectedByIdentifier(static_cast<int>(tracks->at(playing).id));
    else
        tracks->setSelected(1, false);
    for (int row = 0; row < 3; ++row)
        tracks->setDownloaded(row, downloaded.contains(row));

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

    for (int row = 0; row < rows.size(); ++row)
        QCOMPARE(PartOf(rows.at(row), "separator")->isVisible(), row < 3);
}
