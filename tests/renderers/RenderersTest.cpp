#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "support/SelfProbe.h"
#include "support/ShellFixture.h"
#include "ui/desktop/NowPlayingWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/QuickRenderer.h"
#include "ui/desktop/SideBarWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSGRendererInterface>
#include <QStackedWidget>
#include <QtTest>

#include <cstdio>

using namespace UI::Desktop;
using namespace TestSupport;

namespace {

// The screenshots are compared in cells of this many pixels square, by their mean colours: the
// renderers draw text and edges a little differently, which averages out in a cell, while an
// icon, a cover, a highlight or a gradient that one of them leaves out changes whole cells.
const int kCell = 16;
// Mean colours of a cell may differ by this much in a channel.
const int kTolerance = 24;

const QStringList kPages = {"Музыка", "Видео", "Фото", "Ваши объекты", "Лицензия", "Настройки"};

// The places of the cells where `a` and `b` differ beyond the tolerance, with the difference.
QStringList DifferingCells(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return {"the sizes differ"};
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    QStringList cells;
    for (int top = 0; top + kCell <= first.height(); top += kCell) {
        for (int left = 0; left + kCell <= first.width(); left += kCell) {
            int sums[2][3] = {};
            for (int y = top; y < top + kCell; ++y) {
                for (int x = left; x < left + kCell; ++x) {
                    const QRgb one = first.pixel(x, y);
                    const QRgb other = second.pixel(x, y);
                    sums[0][0] += qRed(one), sums[0][1] += qGreen(one), sums[0][2] += qBlue(one);
                    sums[1][0] += qRed(other), sums[1][1] += qGreen(other), sums[1][2] += qBlue(other);
                }
            }
            int worst = 0;
            for (int channel = 0; channel < 3; ++channel)
                worst = std::max(worst, std::abs(sums[0][channel] - sums[1][channel]) / (kCell * kCell));
            if (worst > kTolerance)
                cells << QString("(%1, %2) by %3").arg(left).arg(top).arg(worst);
        }
    }
    return cells;
}

// The probe "renderer": after the program's choice, prints the graphics API that a quick widget
// renders with (QSGRendererInterface::GraphicsApi).
int PrintRenderer(int argc, char** argv)
{
    QApplication app(argc, argv);
    ChooseQuickRenderer();
    QQuickWidget view;
    QQmlComponent component(view.engine());
    component.setData("import QtQuick 2.15\nRectangle { width: 64; height: 64; color: \"orange\" }", QUrl());
    view.setContent(component.url(), &component, component.create());
    view.show();
    if (!WaitForRendering(&view))
        return 1;
    std::printf("%d\n", int(view.quickWindow()->rendererInterface()->graphicsApi()));
    return 0;
}

QString Describe(const QString& shot, const QStringList& cells)
{
    return QString("%1: %2 cells differ, first %3").arg(shot).arg(cells.size()).arg(cells.mid(0, 5).join(", "));
}

} // namespace

// Every screen of the program in both themes, saved as "<screen>-<renderer>-<theme>.png": the
// sign-in screen, the now-playing page and a schedule page over it, and each page of the side bar.
class ScreenTour : public ShellFixture {
    Q_OBJECT

protected:
    // Until the window shows the same twice running 150 ms apart: the animations of a click or a
    // theme switch have ended and what the page loads has come. False after three seconds.
    bool Settle() const
    {
        QImage last = window->grab().toImage();
        for (int round = 0; round < 20; ++round) {
            QTest::qWait(150);
            const QImage now = window->grab().toImage();
            if (now == last)
                return true;
            last = now;
        }
        return false;
    }

    QStringList Tour(const QString& renderer)
    {
        QStringList shots;
        auto shoot = [&](const QString& screen) {
            for (bool dark : {true, false}) {
                UseTheme(dark);
                const QString name = screen + "-" + renderer;
                if (!Settle())
                    qWarning("%s still changes", qPrintable(name));
                SaveScreenshot(window.get(), name);
                shots << name + (dark ? "-dark" : "-light");
            }
            UseTheme(true);
        };
        shoot("sign_in");
        PlayerWidgetDesktop* shell = SignIn();
        if (!shell)
            return {};
        shell->window()->activateWindow();
        shoot("now_playing");
        auto* nowPlaying = qobject_cast<NowPlayingWidgetDesktop*>(PageStack(shell)->widget(0));
        emit nowPlaying->OpenScheduleWidget(std::vector<Core::DataTypes::Playback::UserFacingSchedule>(2));
        shoot("schedule");
        for (int page = 0; page < kPages.size(); ++page) {
            ClickSideBar(shell, kPages[page]);
            shoot("page" + QString::number(page + 1));
        }
        return shots;
    }
};

class RenderersTest : public ScreenTour {
    Q_OBJECT

private slots:
    void rendererChoice_data();
    void rendererChoice();
    void aMissingIconIsCaught();
    void everyScreenLooksTheSameUnderBothRenderers();
};

// The test itself renders with OpenGL; a probe of its own renders the same screens with Qt Quick's
// software renderer.
void RenderersTest::everyScreenLooksTheSameUnderBothRenderers()
{
    const QStringList shots = Tour("opengl");
    QCOMPARE(shots.size(), 2 * (3 + kPages.size()));
    // The probe keeps its settings, accounts and screenshots in a folder of its own.
    const QString folder = QCoreApplication::applicationDirPath() + "/";
    const QString probeFolder = folder + "software/";
    QVERIFY(QDir().mkpath(probeFolder));
    const QString copy = probeFolder + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QVERIFY(QFile::exists(copy) || QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcessEnvironment software = QProcessEnvironment::systemEnvironment();
    software.insert("QT_QUICK_BACKEND", "software");
    const ProbeRun probe = RunProbeIn("tour", software, copy, 120);
    QVERIFY2(probe.exitCode == 0, (probe.output + probe.errors).constData());
    QStringList problems;
    for (const QString& shot : shots) {
        const QImage opengl(folder + shot + ".png");
        const QImage rendered(probeFolder + QString(shot).replace("-opengl-", "-software-") + ".png");
        if (rendered.isNull()) {
            problems << shot + ": no screenshot of the software renderer";
            continue;
        }
        const QStringList cells = DifferingCells(opengl, rendered);
        if (!cells.isEmpty())
            problems << Describe(shot, cells);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
}

// OpenGL here is Mesa's llvmpipe under Xvfb: the program draws with the software renderer unless
// QT_QUICK_BACKEND says otherwise.
void RenderersTest::rendererChoice_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("api");
    QTest::newRow("not set") << QString() << int(QSGRendererInterface::Software);
    QTest::newRow("software") << "software" << int(QSGRendererInterface::Software);
    QTest::newRow("opengl") << "opengl" << int(QSGRendererInterface::OpenGL);
}

void RenderersTest::rendererChoice()
{
    QFETCH(QString, backend);
    QFETCH(int, api);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QUICK_BACKEND");
    if (!backend.isEmpty())
        environment.insert("QT_QUICK_BACKEND", backend);
    const ProbeRun probe = RunProbeIn("renderer", environment);
    QVERIFY2(probe.exitCode == 0, probe.errors.constData());
    QCOMPARE(probe.output.trimmed().toInt(), api);
    QCOMPARE(probe.errors, QByteArray());
}

// The tolerance lets a side-bar icon's absence through in no theme.
void RenderersTest::aMissingIconIsCaught()
{
    PlayerWidgetDesktop* shell = SignIn();
    QVERIFY(shell);
    for (bool dark : {true, false}) {
        UseTheme(dark);
        QQuickItem* row = SideBarRow(shell, "Видео");
        QVERIFY(row);
        const QList<QQuickItem*> icons = FindItemsOfType(row, "TintedIcon");
        QCOMPARE(icons.size(), 1);
        QVERIFY(Settle());
        const QImage image = SaveScreenshot(window.get(), "missing_icon");
        QImage without = image;
        QPainter painter(&without);
        const QRectF icon = icons.first()->mapRectToScene(icons.first()->boundingRect());
        const QPoint origin = SideBarOf(shell)->mapTo(window.get(), QPoint());
        painter.fillRect(icon.translated(origin), UI::UiKit::GetInstance()->SideBarBackgroundColor());
        painter.end();
        QVERIFY(DifferingCells(image, image).isEmpty());
        QVERIFY(!DifferingCells(image, without).isEmpty());
    }
}

class TourProbes : public ScreenTour {
    Q_OBJECT

private slots:
    void tour()
    {
        QCOMPARE(Tour("software").size(), 2 * (3 + kPages.size()));
    }
};

int main(int argc, char** argv)
{
    if (ProbeName() == "renderer")
        return PrintRenderer(argc, argv);
    return RunShellTest<RenderersTest, TourProbes>(argc, argv);
}

#include "RenderersTest.moc"
