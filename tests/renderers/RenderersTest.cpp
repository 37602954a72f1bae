#include "core/utilities/Logger.h"
#include "support/CatalogueFixture.h"
#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "support/SelfProbe.h"
#include "support/ServedConfiguration.h"
#include "support/SettingsPageFixture.h"
#include "support/ShellFixture.h"
#include "ui/desktop/ChooseBusinessTypeWidgetDesktop.h"
#include "ui/desktop/ChooseMusicStyleWidgetDesktop.h"
#include "ui/desktop/ChooseObjectWidgetDesktop.h"
#include "ui/desktop/ConfirmPhoneNumberWidgetDesktop.h"
#include "ui/desktop/CredentialStoreLockedWidgetDesktop.h"
#include "ui/desktop/EnterRegistrationDataWidgetDesktop.h"
#include "support/ToneFiles.h"
#include "ui/desktop/AdsListWidgetDesktop.h"
#include "ui/desktop/BaseWidgetDesktop.h"
#include "ui/desktop/FullScreenWidgetDesktop.h"
#include "ui/desktop/LastPeriodFinishedWidgetDesktop.h"
#include "ui/desktop/LoadingConfigurationErrorWidgetDesktop.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/NonskippableDialogWidgetDesktop.h"
#include "ui/desktop/NowPlayingWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/desktop/PlaylistControlWidgetDesktop.h"
#include "ui/desktop/QuickRenderer.h"
#include "ui/desktop/SideBarWidgetDesktop.h"
#include "ui/desktop/SignUpSuccessWidgetDesktop.h"
#include "ui/desktop/UnauthErrorWidgetDesktop.h"
#include "ui/desktop/SkippableDialogWidgetDesktop.h"
#include "ui/desktop/UploadedByUserWidget.h"
#include "ui/desktop/ViewAppLogWidgetWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSGRendererInterface>
#include <QStackedWidget>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>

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
// The screens ShellTour shoots.
const int kShellScreens = 14;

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
// in tours of their own, the screens before the shell and the other screens of the shell.
class ScreenTour : public CatalogueFixture {
    Q_OBJECT

protected:
    // Until the window shows the same twice running 150 ms apart, no image of its screens still
    // loading: the animations of a click or a theme switch have ended and what the page loads has
    // come (a cover can come later than 150 ms). False after three seconds.
    bool Settle() const
    {
        QImage last = window->grab().toImage();
        for (int round = 0; round < 20; ++round) {
            QTest::qWait(150);
            const QImage now = window->grab().toImage();
            if (now == last && !ImageLoading())
                return true;
            last = now;
        }
        return false;
    }

    // Whether an image of the window's screens is still loading.
    bool ImageLoading() const
    {
        const std::function<bool(QQuickItem*)> loading = [&loading](QQuickItem* item) {
            // Image.Loading, of an image or a rounded picture
            if ((item->inherits("QQuickImageBase") || item->inherits("UI::RoundedPicture"))
                && item->property("status").toInt() == 2)
                return true;
            const QList<QQuickItem*> children = item->childItems();
            return std::any_of(children.begin(), children.end(), loading);
        };
        const QList<QQuickWidget*> views = window->findChildren<QQuickWidget*>();
        return std::any_of(views.begin(), views.end(), [&loading](QQuickWidget* view) {
            return view->isVisible() && loading(view->quickWindow()->contentItem());
        });
    }

    // The window in each theme once settled, saved as "<name>-<theme>.png", appended to `shots`.
    void Shoot(const QString& name, QStringList& shots)
    {
        for (bool dark : {true, false}) {
            UseTheme(dark);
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
        auto shoot = [&](const QString& screen) { Shoot(screen + "-" + renderer, shots); };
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
        auto shoot = [&](const QString& screen) { Shoot(screen + "-" + renderer, shots); };
        // Keys reach the screens only in the active window, which a probe's window may have been.
        if (!Activate(window.get()))
            return stopped("with the window inactive");
        Click(FindItem(Top(), "serversComboBox"));
        shoot("sign_in_servers");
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
        shoot("sign_in_support");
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
            shoot(registration[index].second);
        }
        // A letter less of the city brings its suggestions back.
        PressKey(Field("cityTextInput"), Qt::Key_Backspace);
        if (!QTest::qWaitFor([this] { return FindItem(Top(), "citiesRectangle")->isVisible(); }))
            return stopped("without the city suggestions");
        shoot("registration_cities");
        MainWindowDesktop::PushWidget(
            new UnauthErrorWidgetDesktop("Ошибка авторизации", QString("Выполнен вход на другом устройстве")));
        shoot("unauth_error");
        // Without a user environment behind it: only its look counts here.
        MainWindowDesktop::PushWidget(new CredentialStoreLockedWidgetDesktop());
        StopThrobbers(Top());
        shoot("credential_store_locked");
        ShowNewSignInScreen();
        if (!SignIn())
            return stopped("at the sign-in");
        Stack()->setCurrentIndex(1);
        if (!TopAs<ChooseObjectWidgetDesktop>())
            return stopped("without the choice of objects below the shell");
        shoot("choose_object");
        // The veil of a request running, as the screen shows it while the choice goes out.
        FindItem(Top(), "fullThrobberRectangle")->setVisible(true);
        StopThrobbers(Top());
        shoot("choose_object_preloader");
        return shots;
    }

    // The other screens of the signed-in shell, saved as the tour's: the sign-out confirmation,
    // a one-button dialog, the advertising list, the two retry screens, the details of a music
    // playlist and its control screen, the details of a video and a photo playlist, the audio
    // outputs, the log viewer, the equalizer, the full-screen window showing a photo with its
    // badge, and the popup of a visual content type without a playlist.
    QStringList ShellTour(const QString& renderer)
    {
        using namespace Core::DataTypes::Playback;
        QStringList shots;
        auto shoot = [&](const QString& screen) { Shoot(screen + "-" + renderer, shots); };
        const auto stopped = [](const char* where) {
            qWarning("the shell tour stopped %s", where);
            return QStringList();
        };
        const auto arrived = [this](auto* screen) {
            return QTest::qWaitFor([this, screen] { return qobject_cast<decltype(screen)>(Top()) != nullptr; })
                && WaitForRendering(Top());
        };
        const auto backAtTheShell = [this] {
            return QTest::qWaitFor([this] { return TopAs<PlayerWidgetDesktop>() != nullptr; }) && WaitForRendering(Top());
        };

        // A photo of a user's shown full screen, and two advertisements that never play: a still
        // picture, not a clip, so that every run shows the same.
        const QString sources = QCoreApplication::applicationDirPath() + "/sources/";
        QImage photo(320, 240, QImage::Format_RGB32);
        photo.fill(Qt::darkMagenta);
        if (!QDir().mkpath(sources) || !photo.save(sources + "p51.png")
            || ToneFiles::Tone(sources, "a61.mp3", 1).isEmpty() || ToneFiles::Tone(sources, "a62.wav", 1).isEmpty())
            return stopped("at the media");
        ServedConfiguration configuration(1, service->MediaUrl());
        configuration.AddTrack(Photo, 51, sources + "p51.png");
        configuration.SetTrackField(Photo, 51, "uploaded_by_user", true);
        configuration.AddTrack(Ads, 61, sources + "a61.mp3");
        configuration.AddTrack(Ads, 62, sources + "a62.wav");
        configuration.AddPlaylist(5, Photo, {51});
        configuration.AddPeriod(QDate::currentDate().toString("dd.MM.yyyy"), "day", "00:00", "00:00",
                                ServedConfiguration::Playlists{0, 0, 5, true});
        ChangeObject([&](QJsonObject& object) { object["configuration"] = configuration.Json(); },
                     configuration.Media(QString::fromStdString(kStandInObjectCode)));
        Store({{"use_equalizer", true}, {"auto_show_video_photo", false}});
        Start();
        if (!shell)
            return stopped("at the start");
        shell->window()->activateWindow();
        QWidget* nowPlaying = PageStack(shell)->widget(0);

        ClickSideBar(shell, "Выход из аккаунта");
        if (!arrived(static_cast<SkippableDialogWidgetDesktop*>(nullptr)))
            return stopped("at the sign-out confirmation");
        shoot("sign_out_dialog");
        Click(FindItem(Top(), "cancelButton"));
        if (!backAtTheShell())
            return stopped("at its cancel");

        auto* dialog = new NonskippableDialogWidgetDesktop("Ошибка", "Текущий период расписания не найден.");
        dialog->SetOkButtonHandler([] { MainWindowDesktop::PopCurrentWidget(); });
        MainWindowDesktop::PushWidget(dialog);
        if (!arrived(static_cast<NonskippableDialogWidgetDesktop*>(nullptr)))
            return stopped("at the one-button dialog");
        shoot("one_button_dialog");
        Click(FindItem(Top(), "okButton"));
        if (!backAtTheShell())
            return stopped("at its button");

        Click(FindItem(nowPlaying, "adsListButton"));
        if (!arrived(static_cast<AdsListWidgetDesktop*>(nullptr))
            || !QTest::qWaitFor([this] { return FindItem(Top(), "listView")->property("count").toInt() == 2; }))
            return stopped("at the advertising list");
        shoot("ads_list");
        Click(FindItem(Top(), "crossButton"));
        if (!backAtTheShell())
            return stopped("at its cross");

        for (auto* screen : std::initializer_list<ConfigurationRetryWidgetDesktop*>{
                 new LastPeriodFinishedWidgetDesktop(), new LoadingConfigurationErrorWidgetDesktop()}) {
            const QString name = qobject_cast<LastPeriodFinishedWidgetDesktop*>(screen) ? "last_period_finished"
                                                                                         : "loading_configuration_error";
            MainWindowDesktop::PushWidget(screen);
            if (!arrived(static_cast<ConfigurationRetryWidgetDesktop*>(nullptr)))
                return stopped("at a retry screen");
            shoot(name);
            Click(FindItem(Top(), "cancelButton"));
            if (!backAtTheShell())
                return stopped("at its cancel");
        }

        BaseWidgetDesktop* music = OpenPage("Музыка");
        if (!music || !WaitForState(music, "display"))
            return stopped("at the music page");
        ClickTile(music, "Утренний джаз");
        if (!WaitForState(music, "displayDetails") || !CoverShown(FindItem(music, "detailsCover")))
            return stopped("at the details");
        shoot("playlist_details");
        Click(FindItem(music, "setButton"));
        if (!arrived(static_cast<PlaylistControlWidgetDesktop*>(nullptr)) || !CoverShown(FindItem(Top(), "cover")))
            return stopped("at the control screen");
        shoot("playlist_control");
        Click(FindItem(Top(), "cancelButton"));
        if (!backAtTheShell())
            return stopped("at its cancel");

        for (const auto& [label, playlist, name] : {std::tuple{"Видео", "Клипы", "video_details"},
                                                    std::tuple{"Фото", "Витрина", "photo_details"}}) {
            BaseWidgetDesktop* page = OpenPage(label);
            if (!page || !WaitForState(page, "display"))
                return stopped("at a playlists page");
            ClickTile(page, playlist);
            if (!WaitForState(page, "displayDetails"))
                return stopped("at a playlist's details");
            shoot(name);
        }

        BaseWidgetDesktop* settings = OpenPage("Настройки");
        if (!settings)
            return stopped("at the settings page");
        Click(FindItem(settings, "chooseAudioOutput"));
        if (!QTest::qWaitFor([settings] { return FindItem(settings, "audioOutputsRectangle")->isVisible(); }))
            return stopped("at the audio outputs");
        shoot("audio_outputs");
        Click(FindItem(settings, "chooseAudioOutput"));
        QFile log(QString::fromStdString(Core::Utilities::Logger::GetLogFileName()));
        if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return stopped("writing the log");
        for (int entry = 1; entry <= 40; ++entry)
            log.write("24.12.2026 10:" + QByteArray::number(10 + entry) + ":00: Запись " + QByteArray::number(entry) + "\n\n");
        log.close();
        Click(FindItem(settings, "openLogButton"));
        if (!arrived(static_cast<ViewAppLogWidgetWidgetDesktop*>(nullptr))
            || !QTest::qWaitFor([this] { return State(Top()) == "display"; }))
            return stopped("at the log viewer");
        shoot("log_viewer");
        Click(FindItem(Top(), "backButton"));
        if (!backAtTheShell())
            return stopped("at its back button");
        Click(FindItem(settings, "equalizerIcon"));
        if (!QTest::qWaitFor([settings] { return FindItem(settings, "equalizer")->isVisible(); }))
            return stopped("at the equalizer");
        shoot("equalizer");

        // Playing, the photo tab opens the window once the photo is downloaded.
        ClickSideBar(shell, "Плеер");
        Click(ConfigurationLoaded());
        if (!QTest::qWaitFor([nowPlaying] { return FindItem(nowPlaying, "contentTabsView")->isEnabled(); }))
            return stopped("before playing");
        Click(TextShown(nowPlaying, "Фото"));
        FullScreenWidgetDesktop* fullScreen = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    fullScreen = nullptr;
                    for (QWidget* widget : QApplication::topLevelWidgets()) {
                        if (auto* found = qobject_cast<FullScreenWidgetDesktop*>(widget); found && found->isVisible())
                            fullScreen = found;
                    }
                    if (!fullScreen)
                        return false;
                    bool photo = false, badge = false;
                    for (QLabel* label : fullScreen->findChildren<QLabel*>()) {
                        if (dynamic_cast<UploadedByUserWidget*>(label))
                            badge = label->isVisible();
                        else
                            photo = photo || (label->pixmap(Qt::ReturnByValue).width() > 0 && label->isVisible());
                    }
                    return photo && badge;
                },
                10000))
            return stopped("before the full-screen window");
        for (int round = 0; round < 2; ++round) {
            // The window has no theme; the screen is saved once under each name all the same.
            QTest::qWait(300);
            const QString name = "full_screen_photo-" + renderer + (round == 0 ? "-dark" : "-light");
            QImage shot = fullScreen->screen()->grabWindow(0).toImage();
            // The badge is a translucent widget window of its own, which no renderer draws: without
            // a compositor each of its repaints, as many as the machine's timing gives, draws over
            // the last.
            QPainter(&shot).fillRect(fullScreen->findChild<UploadedByUserWidget*>()->geometry(), Qt::black);
            shot.save(QCoreApplication::applicationDirPath() + "/" + name + ".png");
            shots << name;
        }
        QPointer<FullScreenWidgetDesktop> closed = fullScreen;
        QTest::keyClick(fullScreen, Qt::Key_Escape);
        if (!QTest::qWaitFor([&closed] { return !closed; }))
            return stopped("closing the full-screen window");

        Click(TextShown(nowPlaying, "Видео"));
        if (!QTest::qWaitFor([nowPlaying] { return FindItem(nowPlaying, "fullScreenPopup")->isVisible(); }))
            return stopped("at the popup");
        shoot("no_playlist_popup");
        for (QQuickItem* cross : FindItems(nowPlaying, "crossButton")) {
            if (cross->isVisible())
                Click(cross);
        }
        if (!QTest::qWaitFor([nowPlaying] { return !FindItem(nowPlaying, "fullScreenPopup")->isVisible(); }))
            return stopped("closing the popup");
        return shots;
    }

    // Whether the cover item shows its picture, not its placeholder, painted.
    static bool CoverShown(QQuickItem* cover)
    {
        return cover && QTest::qWaitFor([cover] {
                   const QList<QQuickItem*> images = FindItemsOfType(cover, "UI::RoundedPicture");
                   return std::any_of(images.begin(), images.end(), [](QQuickItem* image) {
                       return image->objectName() == "image" && image->isVisible();
                   });
               });
    }
};

class RenderersTest : public ScreenTour {
    Q_OBJECT

private slots:
    void rendererChoice_data();
    void rendererChoice();
    void softwareOpenGl_data();
    void softwareOpenGl();
    void aMissingIconIsCaught();
    void everyScreenLooksTheSameUnderBothRenderers();
    void signInSideLooksTheSame();
    void shellScreensLookTheSameUnderBothRenderers();

private:
    // Runs the probe's tour under the software renderer and compares its screenshots with these.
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

void RenderersTest::shellScreensLookTheSameUnderBothRenderers()
{
    const QStringList shots = ShellTour("opengl");
    QCOMPARE(shots.size(), 2 * kShellScreens);
    CompareWithSoftwareTour("shellTour", shots);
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

// OpenGL's own names of its renderers, as machines of shops, virtual machines and WSL give them.
void RenderersTest::softwareOpenGl_data()
{
    QTest::addColumn<QByteArray>("renderer");
    QTest::addColumn<bool>("software");
    QTest::newRow("no OpenGL") << QByteArray() << true;
    QTest::newRow("llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
    QTest::newRow("softpipe") << QByteArray("softpipe") << true;
    QTest::newRow("swrast") << QByteArray("Gallium 0.4 on swrast") << true;
    QTest::newRow("classic Mesa") << QByteArray("Software Rasterizer") << true;
    QTest::newRow("WARP in WSL") << QByteArray("D3D12 (Microsoft Basic Render Driver)") << true;
    QTest::newRow("Intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
    QTest::newRow("AMD through LLVM")
        << QByteArray("AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)") << false;
    QTest::newRow("NVIDIA") << QByteArray("NVIDIA GeForce GTX 1050 Ti/PCIe/SSE2") << false;
    QTest::newRow("a GPU in WSL") << QByteArray("D3D12 (NVIDIA GeForce RTX 3060)") << false;
    QTest::newRow("VMware's 3D") << QByteArray("SVGA3D; build: RELEASE; LLVM;") << false;
}

void RenderersTest::softwareOpenGl()
{
    QFETCH(QByteArray, renderer);
    QFETCH(bool, software);
    QCOMPARE(DrawnInSoftware(renderer), software);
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

    void shellTour()
    {
        QCOMPARE(ShellTour("software").size(), 2 * kShellScreens);
    }
};

int main(int argc, char** argv)
{
    if (ProbeName() == "renderer")
        return PrintRenderer(argc, argv);
    return RunShellTest<RenderersTest, TourProbes>(argc, argv);
}

#include "RenderersTest.moc"
