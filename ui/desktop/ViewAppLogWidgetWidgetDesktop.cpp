#include "ui/desktop/ViewAppLogWidgetWidgetDesktop.h"

#include "core/utilities/Logger.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/NonskippableDialogWidgetDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTemporaryFile>
#include <QTextStream>
#include <QTimer>
#include <QtConcurrent>

namespace UI::Desktop {

namespace {

// A list of a few megabytes of lines still scrolls smoothly and loads in a moment.
const qint64 kShownBytes = 4LL * 1024 * 1024;

struct LogPart {
    bool opened = false;
    bool cut = false; // the log is longer than the part
    QString text;     // each line followed by one line feed
};

// The last kShownBytes of the log at most, starting at the beginning of a line.
LogPart ReadLastPart(const QString& path)
{
    LogPart part;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return part;
    part.opened = true;
    QByteArray bytes;
    const qint64 size = file.size();
    if (size > kShownBytes) {
        part.cut = true;
        // With the byte before the part: a line feed there means the part starts a line.
        file.seek(size - kShownBytes - 1);
        bytes = file.read(kShownBytes + 1);
        const int lineEnd = bytes.indexOf('\n');
        bytes.remove(0, lineEnd < 0 ? bytes.size() : lineEnd + 1);
    } else {
        bytes = file.readAll();
    }
    QTextStream stream(bytes);
    stream.setCodec("UTF-8");
    part.text.reserve(bytes.size() + 1);
    QString line;
    while (stream.readLineInto(&line)) {
        part.text += line;
        part.text += '\n';
    }
    return part;
}

// A copy that failed, as the user is told why.
QString CopyFailure(const QString& reason)
{
    return "Не удалось скопировать лог: " + reason;
}

QString ReadFailure(QFileDevice::FileError error)
{
    return CopyFailure(error == QFileDevice::OpenError ? "файл лога не открывается" : "ошибка чтения файла лога");
}

QString WriteFailure(QFileDevice::FileError error, const QString& folder)
{
    switch (error) {
    case QFileDevice::OpenError: {
        const QFileInfo place(folder);
        if (!place.isDir())
            return CopyFailure("выбранная папка не найдена");
        if (!place.isWritable())
            return CopyFailure("нет прав на запись в выбранную папку");
        return CopyFailure("не удалось создать файл в выбранной папке");
    }
    case QFileDevice::ResourceError:
        return CopyFailure("недостаточно места на диске");
    case QFileDevice::RenameError:
        return CopyFailure("не удалось сохранить файл в выбранной папке");
    default:
        return CopyFailure("ошибка записи в выбранную папку");
    }
}

// Empty when copied; else what the user is told. The copy is written beside its final name and
// takes it only once whole; the rename never replaces a file of that name.
QString CopyLog(const QString& path, const QString& folder)
{
    const QString name = path.mid(path.lastIndexOf('/'));
    const QString target = QDir::cleanPath(folder) + name;
    const QString exists = "Файл log.txt уже есть в выбранной папке";
    if (QFileInfo::exists(target))
        return exists;
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return ReadFailure(log.error());
    QTemporaryFile copy(target + ".XXXXXX");
    if (!copy.open())
        return WriteFailure(copy.error(), folder);
    const qint64 kBlock = 1024 * 1024;
    while (!log.atEnd()) {
        const QByteArray block = log.read(kBlock);
        if (log.error() != QFileDevice::NoError)
            return ReadFailure(log.error());
        if (copy.write(block) != block.size())
            return WriteFailure(copy.error(), folder);
    }
    if (!copy.flush())
        return WriteFailure(copy.error(), folder);
    // Readable as the log is; a copy left with the temporary file's narrower rights is whole all the same.
    copy.setPermissions(log.permissions());
    if (!copy.rename(target))
        return QFileInfo::exists(target) ? exists : WriteFailure(copy.error(), folder);
    copy.setAutoRemove(false);
    return QString();
}

} // namespace

ViewAppLogWidgetWidgetDesktop::ViewAppLogWidgetWidgetDesktop(QWidget* parent) : BaseWidgetDesktop(parent)
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/settings/view_app_log_widget.qml"));
    DisplayData();
    ConnectSignals();
}

void ViewAppLogWidgetWidgetDesktop::BackButtonClicked()
{
    MainWindowDesktop::PopCurrentWidget();
}

void ViewAppLogWidgetWidgetDesktop::ShareButtonClicked()
{
    const QString path = QString::fromStdString(Core::Utilities::Logger::GetLogFileName());
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    // The watcher goes with the viewer: a copy that ends later reports to nobody.
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QString message = watcher->result();
        if (!message.isEmpty())
            ShowCopyError(message);
    });
    watcher->setFuture(QtConcurrent::run(CopyLog, path, folder));
}

void ViewAppLogWidgetWidgetDesktop::DisplayData()
{
    const QString path = QString::fromStdString(Core::Utilities::Logger::GetLogFileName());
    // The watcher goes with the viewer; the part read for a viewer that has gone is freed when
    // the reading ends.
    auto* watcher = new QFutureWatcher<LogPart>(this);
    connect(watcher, &QFutureWatcher<LogPart>::finished, this, [this, watcher] {
        watcher->deleteLater();
        const LogPart part = watcher->result();
        if (part.opened)
            logModel.loadAppLog(part.text, false);
        // The list takes the rows at the next turn of the event loop: loading them and laying out
        // the first screen of them are not one long wait of the GUI thread.
        QTimer::singleShot(0, this, [this, part] {
            if (part.opened)
                SetPropertyOfChild("listView", "model", QVariant::fromValue<QObject*>(&logModel));
            SetPropertyOfRoot("partShown", part.cut);
            SetPropertyOfRoot("state", "display");
        });
    });
    watcher->setFuture(QtConcurrent::run(ReadLastPart, path));
}

void ViewAppLogWidgetWidgetDesktop::ConnectSignals()
{
    ConnectQmlChild("backButton", SIGNAL(clicked()), this, SLOT(BackButtonClicked()));
    ConnectQmlChild("shareButton", SIGNAL(clicked()), this, SLOT(ShareButtonClicked()));
}

void ViewAppLogWidgetWidgetDesktop::ShowCopyError(const QString& message)
{
    auto* dialog = new NonskippableDialogWidgetDesktop("Ошибка", message);
    dialog->SetOkButtonHandler([] { MainWindowDesktop::PopCurrentWidget(); });
    MainWindowDesktop::PushWidget(dialog);
}

} // namespace UI::Desktop
