/*
 * Turns QML warnings into test failures through a Qt message handler that hands each message on to
 * the handler it replaced. A message is judged by type, category and text, then offered to the
 * live expectations, and fails the test when none takes it. The expectations lie in a map behind a
 * mutex, since messages can come from other threads.
 */
#include "support/QmlWarnings.h"

#include <QCoreApplication>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <map>

namespace TestSupport {

namespace {

struct Expectation {
    QRegularExpression pattern;
    int count = 0;
};

QMutex sMutex;
std::map<int, Expectation> sExpected;
int sNextId = 0;
QtMessageHandler sPrevious = nullptr;

bool IsQmlFault(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    static const QRegularExpression kQmlMessage(
        "qrc:|\\.qml\\b|<Unknown File>|\\bQML\\b|Binding loop|TypeError|ReferenceError|"
        "is not a type|Cannot assign to|QObject::connect|QMetaObject::invokeMethod|BaseWidgetDesktop");
    // Keeps console.log and console.info of the QML code from counting as faults.
    if (type == QtDebugMsg || type == QtInfoMsg)
        return false;
    const QLatin1String category(context.category ? context.category : "");
    return category == QLatin1String("qml") || category == QLatin1String("js")
        || kQmlMessage.match(message).hasMatch();
}

bool IsExpected(const QString& message)
{
    QMutexLocker lock(&sMutex);
    // The map is ordered by id, so the oldest matching expectation takes the message, and a later
    // one that would match too does not count it.
    for (auto& [id, expectation] : sExpected) {
        if (expectation.pattern.match(message).hasMatch()) {
            ++expectation.count;
            return true;
        }
    }
    return false;
}

void Fail(const QString& message)
{
    QTest::qFail(qPrintable("QML warning: " + message), __FILE__, __LINE__);
}

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (IsQmlFault(type, context, message) && !IsExpected(message)) {
        // Off the main thread the failure is queued, so it is reported only when the main event
        // loop next runs.
        if (QThread::currentThread() == qApp->thread())
            Fail(message);
        else
            QMetaObject::invokeMethod(qApp, [message] { Fail(message); }, Qt::QueuedConnection);
    }
    if (sPrevious)
        sPrevious(type, context, message);
}

} // namespace

void FailOnQmlWarnings()
{
    // Every test object of an executable runs under a handler of Qt Test's own, installed when it
    // starts and taken away when it ends: the check goes in front of the present one each time.
    const QtMessageHandler present = qInstallMessageHandler(Handler);
    // On a second call with the check still in place, sPrevious must not become Handler, which
    // would then call itself without end.
    if (present != Handler)
        sPrevious = present;
}

ExpectedQmlWarning::ExpectedQmlWarning(const QString& pattern)
{
    QMutexLocker lock(&sMutex);
    id = sNextId++;
    sExpected[id].pattern = QRegularExpression(pattern);
}

ExpectedQmlWarning::~ExpectedQmlWarning()
{
    Expectation expectation;
    {
        // The block frees the mutex before the failure is reported: it is not recursive, so a QML
        // message logged meanwhile would hang in IsExpected.
        QMutexLocker lock(&sMutex);
        expectation = sExpected[id];
        sExpected.erase(id);
    }
    if (expectation.count == 0)
        QTest::qFail(qPrintable("expected QML warning did not come: " + expectation.pattern.pattern()), __FILE__,
                     __LINE__);
}

int ExpectedQmlWarning::Count() const
{
    QMutexLocker lock(&sMutex);
    return sExpected.at(id).count;
}

} // namespace TestSupport
