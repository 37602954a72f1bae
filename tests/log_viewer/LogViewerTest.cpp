#include "core/utilities/Logger.h"
#include "support/Files.h"
#include "support/QmlWarnings.h"
#include "support/ResidentMemory.h"
#include "support/Screens.h"
#include "support/ShellFixture.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/NonskippableDialogWidgetDesktop.h"
#include "ui/desktop/ViewAppLogWidgetWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <unistd.h>

#include <functional>
#include <memory>

using UI::Desktop::MainWindowDesktop;
using UI::Desktop::NonskippableDialogWidgetDesktop;
using UI::Desktop::ViewAppLogWidgetWidgetDesktop;
using namespace TestSupport;

namespace {

const qint64 kShownBytes = 4LL * 1024 * 1024;
const QString kPartNote = "Показана последняя часть лога. Полный лог можно сохранить кнопкой «Поделиться».";
const QString kFileExists = "Файл log.txt уже есть в выбранной папке";

const QByteArray kLastEntry = "19.12.2026 23:59:59: Последняя запись\n\n";

// Entries as the player writes them, of varied length.
QByteArray PlayerEntries(int count)
{
    QByteArray entries;
    for (int entry = 0; entry < count; ++entry) {
        entries += "19.12.2026 10:" + QByteArray::number(10 + entry % 50) + ":00: Трек начал воспроизводиться\n";
        entries += "\tНазвание: " + QByteArray(entry % 37, 'x') + "\tАвтор: №" + QByteArray::number(entry) + "\n\n";
    }
    return entries;
}

QString LogPath()
{
    return QString::fromStdString(Core::Utilities::Logger::GetLogFileName());
}

// How late a 5 ms timer comes at worst while it lives: the GUI thread's longest stall.
class StallMeter {
public:
    StallMeter()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            worst = std::max(worst, now - last - 5);
            last = now;
        });
        clock.start();
        timer.start();
    }

    qint64 WorstMs() const
    {
        return worst;
    }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
};

QByteArray Md5(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QByteArray();
    return hash.result();
}

// The rows of the list's model, as loaded.
QStringList ModelRows(QQuickItem* list)
{
    auto* model = qobject_cast<QAbstractItemModel*>(list->property("model").value<QObject*>());
    QStringList rows;
    if (!model)
        return rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->data(model->index(row, 0), 0).toString();
    return rows;
}

// The rows the user sees: the delegates inside the list's visible area, top to bottom.
QList<QQuickItem*> VisibleRows(QQuickItem* list)
{
    QQuickItem* content = list->property("contentItem").value<QQuickItem*>();
    QList<QQuickItem*> rows;
    for (QQuickItem* item : content->childItems()) {
        const QRectF area = item->mapRectToItem(list, QRectF(0, 0, item->width(), item->height()));
        if (item->isVisible() && item->objectName() != "partNoteText" && area.bottom() > 0
            && area.top() < list->height() && item->property("text").isValid())
            rows << item;
    }
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    return rows;
}

QString State(QWidget* viewer)
{
    return QuickWidgetOf(viewer)->rootObject()->property("state").toString();
}

void Wheel(QWidget* viewer, QQuickItem* list, int notches)
{
    QQuickWidget* view = QuickWidgetOf(viewer);
    const QPointF point = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
    // A flickable takes the speed of the wheel from the events' times.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        QWheelEvent event(point, view->mapToGlobal(point.toPoint()), QPoint(), QPoint(0, notches < 0 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        event.setTimestamp(ulong(clock.elapsed() + 1000));
        QApplication::sendEvent(view, &event);
        QTest::qWait(20);
    }
}

} // namespace

class LogViewerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void smallLogShowsEveryLine_data();
    void smallLogShowsEveryLine();
    void arrowsFollowTheScrolling();
    void missingLogShowsAnEmptyList();
    void largeLogShowsItsLastPart_data();
    void largeLogShowsItsLastPart();
    void viewerClosedWhileReadingReleasesItsMemory();
    void copyIntoAFreshFolder();
    void copyFailuresAreShown_data();
    void copyFailuresAreShown();
    void cancelledDialogCopiesNothing();
    void copyEndingAfterTheViewerWentReportsNothing();

private:
    QStackedWidget* Stack() const;
    // A viewer pushed on the window, as the settings page pushes it.
    ViewAppLogWidgetWidgetDesktop* OpenViewer();
    // Waits until the viewer shows the log (or nothing, when there is none).
    bool WaitForDisplay(ViewAppLogWidgetWidgetDesktop* viewer);
    // A viewer pushed that shows its log; null when it does not.
    ViewAppLogWidgetWidgetDesktop* ShowViewer();
    // A new empty folder of that name; empty when it cannot be made.
    QString NewFolder(const QString& name) const;
    // The log of 200 MB as "log.txt".
    void UseLargeLog();
    // Clicks "Поделиться" and answers the folder dialog that opens, as a user does: types
    // `folder` (when there is one) and chooses it or cancels. `beforeChoosing` runs just before
    // the click on the dialog's button.
    enum class Answer { Choose, Cancel };
    void Share(ViewAppLogWidgetWidgetDesktop* viewer, const QString& folder, Answer answer = Answer::Choose,
               const std::function<void()>& beforeChoosing = {});
    // The one-button dialog on top, once there is one; null when none comes.
    NonskippableDialogWidgetDesktop* WaitForDialog();
    // "log.txt" with `count` entries "Запись <n>", n from 1.
    void WriteEntries(int count);
    // How late a 5 ms timer came at worst from the push of a viewer until it showed its rows, and
    // then over a scroll by the wheel and the jumps by the arrows to the end and back. The viewer
    // stays on top.
    struct Stalls {
        qint64 opening = 0;
        qint64 scrolling = 0;
    };
    Stalls OpenAndScroll();

    std::unique_ptr<MainWindowDesktop> window;
    QTemporaryDir folders;
    QString largeLog;
};

void LogViewerTest::initTestCase()
{
    FailOnQmlWarnings();
    QVERIFY(folders.isValid());
    window = std::make_unique<MainWindowDesktop>();
    window->resize(1280, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The sign-in screen below the viewers asks for its server list at start: that is over
    // before the tests write their logs.
    QTRY_VERIFY_WITH_TIMEOUT(!FindItem(Stack()->currentWidget(), "fullThrobberRectangle")->isVisible(), 20000);

    // The last 4 MB begin inside a line.
    largeLog = QCoreApplication::applicationDirPath() + "/large-log.txt";
    QFile file(largeLog);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray block = PlayerEntries(1000);
    while (file.size() < 200LL * 1024 * 1024)
        QVERIFY(file.write(block) == block.size());
    QVERIFY(file.write(kLastEntry) == kLastEntry.size());
    file.close();
    QFile check(largeLog);
    QVERIFY(check.open(QIODevice::ReadOnly) && check.seek(check.size() - kShownBytes - 1));
    QVERIFY(check.read(1) != "\n");
}

void LogViewerTest::init()
{
    UseTheme(true);
    QFile::remove(LogPath());
}

void LogViewerTest::cleanup()
{
    while (Stack()->count() > 1)
        MainWindowDesktop::PopCurrentWidget();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

QStackedWidget* LogViewerTest::Stack() const
{
    return qobject_cast<QStackedWidget*>(window->centralWidget());
}

ViewAppLogWidgetWidgetDesktop* LogViewerTest::OpenViewer()
{
    auto* viewer = new ViewAppLogWidgetWidgetDesktop();
    MainWindowDesktop::PushWidget(viewer);
    return viewer;
}

bool LogViewerTest::WaitForDisplay(ViewAppLogWidgetWidgetDesktop* viewer)
{
    return QTest::qWaitFor([viewer] { return State(viewer) == "display"; })
        && WaitForRendering(viewer);
}

ViewAppLogWidgetWidgetDesktop* LogViewerTest::ShowViewer()
{
    ViewAppLogWidgetWidgetDesktop* viewer = OpenViewer();
    return WaitForDisplay(viewer) ? viewer : nullptr;
}

QString LogViewerTest::NewFolder(const QString& name) const
{
    const QString folder = folders.filePath(name);
    return QDir().mkpath(folder) ? folder : QString();
}

void LogViewerTest::UseLargeLog()
{
    QFile::remove(LogPath());
    QCOMPARE(::link(QFile::encodeName(largeLog).constData(), QFile::encodeName(LogPath()).constData()), 0);
}

void LogViewerTest::Share(ViewAppLogWidgetWidgetDesktop* viewer, const QString& folder, Answer answer,
                          const std::function<void()>& beforeChoosing)
{
    QString problem = "no folder dialog";
    // The dialog runs an event loop of its own inside the click: it is answered from there.
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [=, &problem] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->deleteLater();
        poll->stop();
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        // Folders only, above the viewer, without a caption of its own.
        if (!dialog->testOption(QFileDialog::ShowDirsOnly) || dialog->parentWidget() != viewer || !buttons || !name) {
            problem = "not the folder dialog above the viewer";
            dialog->reject();
            return;
        }
        // Typed in one go: key by key, the dialog's completion would pick other folders.
        if (!folder.isEmpty())
            name->setText(folder);
        if (answer == Answer::Choose && dialog->selectedFiles() != QStringList{folder}) {
            problem = "the dialog would choose " + dialog->selectedFiles().join(", ");
            dialog->reject();
            return;
        }
        problem.clear();
        if (beforeChoosing)
            beforeChoosing();
        QTest::mouseClick(buttons->button(answer == Answer::Choose ? QDialogButtonBox::Open : QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    });
    poll->start(20);
    Click(FindItem(viewer, "shareButton"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!QApplication::activeModalWidget());
}

NonskippableDialogWidgetDesktop* LogViewerTest::WaitForDialog()
{
    NonskippableDialogWidgetDesktop* dialog = nullptr;
    if (!QTest::qWaitFor([&] {
            dialog = qobject_cast<NonskippableDialogWidgetDesktop*>(Stack()->currentWidget());
            return dialog != nullptr;
        }))
        return nullptr;
    if (!WaitForRendering(dialog))
        return nullptr;
    return dialog;
}

void LogViewerTest::WriteEntries(int count)
{
    QFile::remove(LogPath());
    QFile file(LogPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (int entry = 1; entry <= count; ++entry)
        file.write("19.12.2026 10:00:00: Запись " + QByteArray::number(entry) + "\n\n");
}

LogViewerTest::Stalls LogViewerTest::OpenAndScroll()
{
    Stalls stalls;
    ViewAppLogWidgetWidgetDesktop* viewer = nullptr;
    {
        viewer = OpenViewer();
        StallMeter meter;
        // Read off the GUI thread: the viewer is there before its log.
        if (State(viewer) != "loading" || !FindItem(viewer, "loadingThrobber")->isVisible())
            QTest::qFail("the viewer did not open in its loading state", __FILE__, __LINE__);
        if (!WaitForDisplay(viewer))
            QTest::qFail("the log was not shown", __FILE__, __LINE__);
        QTest::qWait(100);
        stalls.opening = meter.WorstMs();
    }
    StallMeter meter;
    QQuickItem* list = FindItem(viewer, "listView");
    const qreal top = list->property("contentY").toReal();
    Wheel(viewer, list, 5);
    if (!QTest::qWaitFor([&] { return list->property("contentY").toReal() > top + 100; }))
        QTest::qFail("the wheel did not scroll the list", __FILE__, __LINE__);
    Click(FindItem(viewer, "arrowDown"));
    if (!QTest::qWaitFor([&] { return list->property("atYEnd").toBool(); }) || !WaitForRendering(viewer)
        || VisibleRows(list).last()->property("text").toString() != "")
        QTest::qFail("the down arrow did not show the end", __FILE__, __LINE__);
    Click(FindItem(viewer, "arrowUp"));
    if (!QTest::qWaitFor([&] { return list->property("atYBeginning").toBool(); }))
        QTest::qFail("the up arrow did not show the beginning", __FILE__, __LINE__);
    QTest::qWait(100);
    stalls.scrolling = meter.WorstMs();
    return stalls;
}

// Every line a row, as it is: empty lines, tabs, markup-like text; one empty row at the end.
void LogViewerTest::smallLogShowsEveryLine_data()
{
    AddThemeRows();
}

void LogViewerTest::smallLogShowsEveryLine()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    const QStringList lines = {
        "19.12.2026 10:00:00: Приложение запущено",
        "",
        "19.12.2026 10:00:01: Загрузка конфигурации",
        "\tВерсия:\t12",
        "\tДней: 3",
        "",
        "",
        "19.12.2026 10:00:02: Ответ <b>сервера</b> & <i>прочее</i>",
        "",
    };
    QFile file(LogPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(lines.join("\n").toUtf8() + "\n");
    file.close();

    ViewAppLogWidgetWidgetDesktop* viewer = ShowViewer();

    QVERIFY(viewer);
    QQuickItem* list = FindItem(viewer, "listView");
    QCOMPARE(ModelRows(list), lines + QStringList{""});
    QStringList shown;
    for (QQuickItem* row : VisibleRows(list)) {
        shown << row->property("text").toString();
        QVERIFY2(row->height() > 5, qPrintable("row of height " + QString::number(row->height())));
    }
    QCOMPARE(shown, lines + QStringList{""});
    QVERIFY(!FindItem(viewer, "partNoteText")->isVisible());
    QVERIFY(!FindItem(viewer, "loadingThrobber")->isVisible());
    // Shorter than the list: no arrow.
    QVERIFY(!FindItem(viewer, "arrowUp")->isVisible());
    QVERIFY(!FindItem(viewer, "arrowDown")->isVisible());
    QCOMPARE(TextShown(viewer, "Лог приложения") != nullptr, true);
    QCOMPARE(FindItem(viewer, "shareButton")->property("text").toString(), QString("Поделиться"));

    const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), "log_viewer"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    Click(FindItem(viewer, "backButton"));
    QCOMPARE(Stack()->count(), 1);
}

// At the top only the down arrow, at the end only the up arrow; each jumps to its end.
void LogViewerTest::arrowsFollowTheScrolling()
{
    WriteEntries(300);
    ViewAppLogWidgetWidgetDesktop* viewer = ShowViewer();
    QVERIFY(viewer);
    QQuickItem* list = FindItem(viewer, "listView");
    QQuickItem* up = FindItem(viewer, "arrowUp");
    QQuickItem* down = FindItem(viewer, "arrowDown");
    QVERIFY(!up->isVisible());
    QVERIFY(down->isVisible());
    QCOMPARE(VisibleRows(list).first()->property("text").toString(), QString("19.12.2026 10:00:00: Запись 1"));

    Click(down);
    QTRY_VERIFY(list->property("atYEnd").toBool());
    QTRY_VERIFY(!down->isVisible());
    QVERIFY(up->isVisible());
    QVERIFY(WaitForRendering(viewer));
    QStringList last;
    for (QQuickItem* row : VisibleRows(list))
        last << row->property("text").toString();
    QCOMPARE(last.mid(last.size() - 3), (QStringList{"19.12.2026 10:00:00: Запись 300", "", ""}));

    Click(up);
    QTRY_VERIFY(list->property("atYBeginning").toBool());
    QTRY_VERIFY(!up->isVisible());
    QVERIFY(down->isVisible());
}

// Nothing logged yet: the list stays empty.
void LogViewerTest::missingLogShowsAnEmptyList()
{
    ViewAppLogWidgetWidgetDesktop* viewer = ShowViewer();
    QVERIFY(viewer);
    QQuickItem* list = FindItem(viewer, "listView");
    QVERIFY(!list->property("model").value<QObject*>());
    QVERIFY(VisibleRows(list).isEmpty());
    QVERIFY(!FindItem(viewer, "partNoteText")->isVisible());
}

// 200 MB: the viewer opens at once, and shows the last 4 MB at most, from the start of a line,
// with the note; the list scrolls. Showing a screen full of rows for the first time takes the GUI
// thread a while of its own, whatever the size of the log: the stalls are measured against those of
// the same viewer on a log of 300 such entries, in the same run.
void LogViewerTest::largeLogShowsItsLastPart_data()
{
    AddThemeRows();
}

void LogViewerTest::largeLogShowsItsLastPart()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    // What a process does only once (the documents, the glyphs of the rows) happens before.
    UseLargeLog();
    OpenAndScroll();
    MainWindowDesktop::PopCurrentWidget();
    QFile::remove(LogPath());
    QFile reference(LogPath());
    QVERIFY(reference.open(QIODevice::WriteOnly) && reference.write(PlayerEntries(300) + kLastEntry) > 0);
    reference.close();
    const Stalls small = OpenAndScroll();
    MainWindowDesktop::PopCurrentWidget();
    UseLargeLog();
    const Stalls stalls = OpenAndScroll();
    const QString figures = QString("opening %1 ms, scrolling %2 ms late; with 300 entries %3 ms and %4 ms")
                                .arg(stalls.opening).arg(stalls.scrolling).arg(small.opening).arg(small.scrolling);
    qDebug("%s", qPrintable(figures));
    // Reading the whole log on this thread would stall it for seconds; the rows of the 4 MB part
    // cost it some tens of milliseconds more than 300 entries, and a machine busy with other tests
    // some hundreds.
    QVERIFY2(stalls.opening <= small.opening + 500, qPrintable(figures));
    QVERIFY2(stalls.scrolling <= small.scrolling + 500, qPrintable(figures));

    auto* viewer = qobject_cast<ViewAppLogWidgetWidgetDesktop*>(Stack()->currentWidget());
    QQuickItem* list = FindItem(viewer, "listView");
    const QStringList rows = ModelRows(list);
    QVERIFY(FindItem(viewer, "partNoteText")->isVisible());
    QVERIFY(TextShown(viewer, kPartNote));
    QVERIFY(!FindItem(viewer, "loadingThrobber")->isVisible());
    // The rows are the end of the file, from a line's start, as long as 4 MB allow.
    const QByteArray shown = rows.join('\n').toUtf8();
    QFile file(largeLog);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(shown.size() <= kShownBytes);
    QVERIFY(file.seek(file.size() - shown.size() - 1));
    const QByteArray tail = file.readAll();
    QCOMPARE(tail.at(0), '\n');
    QVERIFY(tail.mid(1) == shown);
    QVERIFY(file.seek(file.size() - kShownBytes - 1));
    QVERIFY(!file.read(file.size() - shown.size() - 1 - file.pos()).contains('\n'));
    QCOMPARE(rows.mid(rows.size() - 3), (QStringList{"19.12.2026 23:59:59: Последняя запись", "", ""}));

    const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), "log_viewer_last_part"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// A viewer closed before its log is shown: nothing arrives for it, and what was read is freed.
void LogViewerTest::viewerClosedWhileReadingReleasesItsMemory()
{
    UseLargeLog();
    const auto openAndClose = [this] {
        QPointer<ViewAppLogWidgetWidgetDesktop> viewer = OpenViewer();
        QCOMPARE(State(viewer), QString("loading"));
        Click(FindItem(viewer, "backButton"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!viewer);
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(50);
    };
    // The first viewers leave the allocator's pools grown; from there on nothing stays.
    openAndClose();
    openAndClose();
    const double before = ResidentMb();
    for (int round = 0; round < 5; ++round)
        openAndClose();
    const double grown = ResidentMb() - before;
    // Each part held on to would be 6 MB of text.
    QVERIFY2(grown < 10, qPrintable(QString("%1 MB more resident after 5 viewers").arg(grown)));
    QCOMPARE(Stack()->count(), 1);
}

// The whole log of 200 MB, byte for byte, while the GUI goes on.
void LogViewerTest::copyIntoAFreshFolder()
{
    UseLargeLog();
    ViewAppLogWidgetWidgetDesktop* viewer = ShowViewer();
    QVERIFY(viewer);
    const QString folder = NewFolder("fresh");
    QVERIFY(!folder.isEmpty());
    Share(viewer, folder);
    StallMeter meter;
    // The copy takes its name only once it is whole.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder + "/log.txt"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(QThreadPool::globalInstance()->activeThreadCount(), 0, 20000);
    const qint64 stall = meter.WorstMs();
    // Written on this thread, the copy stalls it for most of a second; 50 ms have been seen
    // on a machine busy with other tests.
    QVERIFY2(stall <= 100, qPrintable(QString("a 5 ms timer came %1 ms late").arg(stall)));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"log.txt"});
    QCOMPARE(QFileInfo(folder + "/log.txt").size(), QFileInfo(largeLog).size());
    QCOMPARE(Md5(folder + "/log.txt"), Md5(largeLog));
    QTest::qWait(100);
    QCOMPARE(Stack()->currentWidget(), viewer);
}

// A file of that name is never replaced, and no failure goes unsaid, with its reason.
void LogViewerTest::copyFailuresAreShown_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("message");
    const QString failed = "Не удалось скопировать лог: ";
    QTest::newRow("file there, dark") << "file there" << true << kFileExists;
    QTest::newRow("file there, light") << "file there" << false << kFileExists;
    QTest::newRow("folder removed") << "folder removed" << true << failed + "выбранная папка не найдена";
    // Fails for root too: the copy's place lies below a regular file.
    QTest::newRow("folder now a file") << "folder now a file" << true << failed + "выбранная папка не найдена";
    QTest::newRow("nothing logged") << "nothing logged" << true << failed + "файл лога не открывается";
}

void LogViewerTest::copyFailuresAreShown()
{
    QFETCH(QString, failure);
    QFETCH(bool, dark);
    QFETCH(QString, message);
    UseTheme(dark);
    const QString folder = NewFolder(QString(QTest::currentDataTag()).replace(' ', '_').remove(','));
    QVERIFY(!folder.isEmpty());
    const QByteArray theirs = "a log of somebody else\n";
    if (failure == "file there") {
        QFile file(folder + "/log.txt");
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(theirs) == theirs.size());
    }
    if (failure != "nothing logged")
        UseLargeLog();

    ViewAppLogWidgetWidgetDesktop* viewer = ShowViewer();

    QVERIFY(viewer);
    Share(viewer, folder, Answer::Choose, [&] {
        // Gone once the user has chosen it, before the copy begins.
        if (failure == "folder removed" || failure == "folder now a file")
            connect(qobject_cast<QDialog*>(QApplication::activeModalWidget()), &QDialog::accepted, this,
                    [folder, failure] {
                        QDir(folder).removeRecursively();
                        if (failure == "folder now a file") {
                            QFile file(folder);
                            QVERIFY(file.open(QIODevice::WriteOnly));
                        }
                    });
    });
    NonskippableDialogWidgetDesktop* dialog = WaitForDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->GetPropertyOfChild("headerText", "text").toString(), QString("Ошибка"));
    QCOMPARE(dialog->GetPropertyOfChild("subtitleText", "text").toString(), message);
    if (failure == "file there") {
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"log.txt"});
        QCOMPARE(FileBytes(folder + "/log.txt"), theirs);
        const QString problem = ScreenshotProblem(SaveScreenshot(window.get(), "log_viewer_copy_failed"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    } else {
        QVERIFY(!QFile::exists(folder + "/log.txt"));
    }
    Click(FindItem(dialog, "okButton"));
    QCOMPARE(Stack()->currentWidget(), viewer);
}

void LogViewerTest::cancelledDialogCopiesNothing()
{
    UseLargeLog();
    ViewAppLogWidgetWidgetDesktop* viewer = ShowViewer();
    QVERIFY(viewer);
    const QString folder = NewFolder("cancelled");
    QVERIFY(!folder.isEmpty());
    const auto files = [this] {
        QStringList found;
        for (const QString& root : {QCoreApplication::applicationDirPath(), folders.path()}) {
            QDirIterator entries(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (entries.hasNext())
                found << entries.next();
        }
        return found;
    };
    const QStringList before = files();
    Share(viewer, QString(), Answer::Cancel);
    // With a folder typed.
    Share(viewer, folder, Answer::Cancel);
    QTest::qWait(300);
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(files(), before);
    QCOMPARE(Stack()->currentWidget(), viewer);
}

// The viewer closed while its copy runs: a failure that comes then reaches nobody.
void LogViewerTest::copyEndingAfterTheViewerWentReportsNothing()
{
    UseLargeLog();
    const QString folder = NewFolder("taken");
    QVERIFY(!folder.isEmpty());
    const QByteArray theirs = "kept\n";
    QFile file(folder + "/log.txt");
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(theirs) == theirs.size());
    file.close();
    QPointer<ViewAppLogWidgetWidgetDesktop> viewer = ShowViewer();
    QVERIFY(viewer);
    Share(viewer, folder);
    // Back before the event loop turns again, so before the copy can report: a click without
    // the mouse move that would let the loop run first.
    QQuickItem* back = FindItem(viewer, "backButton");
    QTest::mouseClick(QuickWidgetOf(viewer), Qt::LeftButton, Qt::NoModifier,
                      back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!viewer);
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(300);
    QCOMPARE(Stack()->count(), 1);
    QCOMPARE(FileBytes(folder + "/log.txt"), theirs);
}

int main(int argc, char** argv)
{
    qputenv("QT_FONT_DPI", "84");
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    QApplication app(argc, argv);
    UI::UiKit::GetInstance();
    LogViewerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LogViewerTest.moc"
