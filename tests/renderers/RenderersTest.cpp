#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "support/SelfProbe.h"
#include "support/ShellFixture.h"
#include "ui/desktop/ChooseBusinessTypeWidgetDesktop.h"
#include "ui/desktop/ChooseMusicStyleWidgetDesktop.h"
#include "ui/desktop/ChooseObjectWidgetDesktop.h"
#include "ui/desktop/ConfirmPhoneNumberWidgetDesktop.h"
#include "ui/desktop/CredentialStoreLockedWidgetDesktop.h"
#include "ui/desktop/EnterRegistrationDataWidgetDesktop.h"
#include "ui/desktop/NowPlayingWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/QuickRenderer.h"
#include "ui/desktop/SideBarWidgetDesktop.h"
#include "ui/desktop/SignUpSuccessWidgetDesktop.h"
#include "ui/desktop/UnauthErrorWidgetDesktop.h"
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

// The screens before the shell that the sign-in screen leads to (SignInSideTour).
const int kSignInSideScreens = 12;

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

// Stops the throbbers of the screen unturned, so that each shot shows them at the same angle.
void StopThrobbers(QWidget* screen)
{
    for (QQuickItem* throbber : FindItemsOfType(QuickWidgetOf(screen)->quickWindow()->contentItem(), "Throbber")) {
        for (QObject* animator : throbber->children()) {
            if (animator->inherits("QQuickAnimator"))
                animator->setProperty("running", false);
        }
        throbber->setRotation(0);
    }
}

} // namespace

// Every screen of the program in both themes, saved as "<screen>-<renderer>-<theme>.png": the
// sign-in screen, the now-playing page and a schedule page over it, and each page of the side bar;
// in a tour of their own, the screens before the shell.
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

    // Saves the window in both themes as "<screen>-<renderer>-<theme>.png", adding the names to
    // `shots`.
    void Shoot(const QString& screen, const QString& renderer, QStringList& shots) const
    {
        for (bool dark : {true, false}) {
            UseTheme(dark);
            const QString name = screen + "-" + renderer;
            if (!Settle())
                qWarning("%s still changes", qPrintable(name));
            SaveScreenshot(window.get(), name);
            shots << name + (dark ? "-dark" : "-light");
        }
        UseTheme(true);
    }

    QStringList Tour(const QString& renderer)
    {
        QStringList shots;
        auto shoot = [&](const QString& screen) { Shoot(screen, renderer, shots); };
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

    // The screens before the shell: the sheets of the sign-in screen (the server choice, the
    // support number of the server that has one); a registration's screens, shown again from its
    // last back as each was left, and the first one's city suggestions; the account error and the
    // locked credential store over them; the choice among the account's two objects, below the
    // shell of a sign-in, and its preloader.
    QStringList SignInSideTour(const QString& renderer)
    {
        using namespace UI::Desktop;
        const auto stopped = [](const char* step) -> QStringList {
            qWarning("the tour stopped %s", step);
            return {};
        };
        QStringList shots;
        // Keys reach the screens only in the active window, which a probe's window may have been.
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            return stopped("with the window inactive");
        Click(FindItem(Top(), "serversComboBox"));
        Shoot("sign_in_servers", renderer, shots);
        QQuickItem* russia = TextShown(Top(), "Россия");
        if (!russia)
            return stopped("without the server sheet");
        Click(russia);
        // The closing sheet would take the click.
        QQuickItem* servers = FindItem(Top(), "chooseServerPopup");
        QQuickItem* support = FindItem(Top(), "supportButton");
        if (!WaitForPreloader() || !QTest::qWaitFor([=] { return !servers->isVisible() && support->isVisible(); }))
            return stopped("without the support button");
        Click(support);
        Shoot("sign_in_support", renderer, shots);
        QQuickItem* sheet = FindItem(Top(), "supportPopup");
        ClickAt(sheet, QPointF(10, 10));
        if (!QTest::qWaitFor([sheet] { return !sheet->isVisible(); }) || !Register("Москва"))
            return stopped("before the registration's end");
        // From the top of the stack down.
        const QList<std::pair<const QMetaObject*, QString>> registration = {
            {&SignUpSuccessWidgetDesktop::staticMetaObject, "sign_up_success"},
            {&ChooseMusicStyleWidgetDesktop::staticMetaObject, "music_style"},
            {&ChooseBusinessTypeWidgetDesktop::staticMetaObject, "business_type"},
            {&ConfirmPhoneNumberWidgetDesktop::staticMetaObject, "phone_confirmation"},
            {&EnterRegistrationDataWidgetDesktop::staticMetaObject, "registration_data"}};
        for (int index = 0; index < registration.size(); ++index) {
            Stack()->setCurrentIndex(Stack()->count() - 1 - index);
            if (Top()->metaObject() != registration[index].first)
                return stopped(qPrintable("without the screen " + registration[index].second));
            Shoot(registration[index].second, renderer, shots);
        }
        // A letter less of the city brings its suggestions back.
        PressKey(Field("cityTextInput"), Qt::Key_Backspace);
        if (!QTest::qWaitFor([this] { return FindItem(Top(), "citiesRectangle")->isVisible(); }))
            return stopped("without the city suggestions");
        Shoot("registration_cities", renderer, shots);
        MainWindowDesktop::PushWidget(
            new UnauthErrorWidgetDesktop("Ошибка авторизации", QString("Выполнен вход на другом устройстве")));
        Shoot("unauth_error", renderer, shots);
        // Without a handler it asks the store nothing: only its look counts here.
        MainWindowDesktop::PushWidget(new CredentialStoreLockedWidgetDesktop(nullptr));
        StopThrobbers(Top());
        Shoot("credential_store_locked", renderer, shots);
        ShowNewSignInScreen();
        if (!SignIn())
            return stopped("at the sign-in");
        Stack()->setCurrentIndex(1);
        if (!TopAs<ChooseObjectWidgetDesktop>())
            return stopped("without the choice of objects below the shell");
        Shoot("choose_object", renderer, shots);
        // The veil of a request running, as the screen shows it while the choice goes out.
        FindItem(Top(), "fullThrobberRectangle")->setVisible(true);
        StopThrobbers(Top());
        Shoot("choose_object_preloader", renderer, shots);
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
    void signInSideLooksTheSame();

private:
    // Runs the probe of the software renderer's tour and compares its screenshots with `shots`.
    void CompareWithSoftwareTour(const QString& probeName, const QStringList& shots);
};

// The test itself renders with OpenGL; a probe of its own renders the same screens with Qt Quick's
// software renderer.
void RenderersTest::everyScreenLooksTheSameUnderBothRenderers()
{
    const QStringList shots = Tour("opengl");
    QCOMPARE(shots.size(), 2 * (3 + kPages.size()));
    CompareWithSoftwareTour("tour", shots);
}

void RenderersTest::signInSideLooksTheSame()
{
    const QStringList shots = SignInSideTour("opengl");
    QCOMPARE(shots.size(), 2 * kSignInSideScreens);
    CompareWithSoftwareTour("signInTour", shots);
}

void RenderersTest::CompareWithSoftwareTour(const QString& probeName, const QStringList& shots)
{
    // The probe keeps its settings, accounts and screenshots in a folder of its own.
    const QString folder = QCoreApplication::applicationDirPath() + "/";
    const QString probeFolder = folder + "software/";
    QVERIFY(QDir().mkpath(probeFolder));
    const QString copy = probeFolder + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QVERIFY(QFile::exists(copy) || QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcessEnvironment software = QProcessEnvironment::systemEnvironment();
    software.insert("QT_QUICK_BACKEND", "software");
    const ProbeRun probe = RunProbeIn(probeName, software, copy, 120);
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

    void signInTour()
    {
        QCOMPARE(SignInSideTour("software").size(), 2 * kSignInSideScreens);
    }
};

int main(int argc, char** argv)
{
    if (ProbeName() == "renderer")
        return PrintRenderer(argc, argv);
    return RunShellTest<RenderersTest, TourProbes>(argc, argv);
}

#include "RenderersTest.moc"
