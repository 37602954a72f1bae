/*
 * Runs a gnome-keyring daemon as a child process and drives it with blocking calls on the session
 * bus. Starting feeds it the login password through standard input and waits for its bus name.
 * Locking, unlocking and changing the password then go through one helper that sends the call and
 * another that turns an error reply into text. The password is remembered between calls, because
 * unlocking and changing both have to present the one currently in force.
 */
#include "support/SecretServiceDaemon.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QtTest>

namespace {

const char kService[] = "org.freedesktop.secrets";
const char kPath[] = "/org/freedesktop/secrets";
const char kLoginCollection[] = "/org/freedesktop/secrets/collection/login";
// "echo" hands gnome-keyring the password with its line end, and it keeps that.
const QByteArray kLoginPassword = "\n";

// The Secret Service's secret: session, parameters, value, content type.
struct Secret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

// The field order is the wire format: object path, two byte arrays and a string marshal as the
// D-Bus structure (oayays), so reordering them changes the signature the service sees.
QDBusArgument& operator<<(QDBusArgument& argument, const Secret& secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

// Registering the type with qDBusRegisterMetaType needs this reader as well as the writer, and it
// must take the fields in the same order.
const QDBusArgument& operator>>(const QDBusArgument& argument, Secret& secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

// Addresses the service's root object only; calls to a collection or a prompt build their own
// message. The wait blocks for up to 5 seconds, and a time-out comes back as an error message,
// which Problem() reports like any other.
QDBusMessage Call(const char* interface, const char* method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, interface, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}

QString Problem(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() + ": " + reply.errorMessage() : QString();
}

// Without a bus connection the interface pointer is null, which counts as not owned.
bool ServiceOwned()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(kService).value();
}

} // namespace

// Has to stand at global scope, after the type is complete and before the first
// QVariant::fromValue on a Secret.
Q_DECLARE_METATYPE(Secret)

namespace TestSupport {

SecretServiceDaemon::~SecretServiceDaemon()
{
    Stop();
}

bool SecretServiceDaemon::Start()
{
    daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With --foreground the daemon does not fork away, so this QProcess keeps hold of the real
    // process and Stop() can end it.
    daemon.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
    if (!daemon.waitForStarted(5000))
        return false;
    loginPassword = kLoginPassword;
    daemon.write(kLoginPassword);
    // The end of input tells the daemon that the password is complete.
    daemon.closeWriteChannel();
    // Owning the name is not enough: a login collection that stays locked also makes the start
    // fail.
    return QTest::qWaitFor([] { return ServiceOwned(); }, 10000) && !LoginCollectionLocked();
}

void SecretServiceDaemon::Stop()
{
    if (daemon.state() == QProcess::NotRunning)
        return;
    daemon.terminate();
    if (!daemon.waitForFinished(5000))
        daemon.kill();
    // Reaps the process after a kill; returns at once when it has already ended.
    daemon.waitForFinished(5000);
    // The bus may drop the name slightly after the process ends, and a following Start() would
    // take the old owner for the new daemon.
    if (!QTest::qWaitFor([] { return !ServiceOwned(); }, 5000))
        qWarning("the secret service still answers after its end");
}

QString SecretServiceDaemon::LockLoginCollection() const
{
    const QList<QDBusObjectPath> collections{QDBusObjectPath(kLoginCollection)};
    const QString problem = Problem(Call("org.freedesktop.Secret.Service", "Lock", {QVariant::fromValue(collections)}));
    return problem.isEmpty() && !LoginCollectionLocked() ? "still unlocked" : problem;
}

// Unlock asks for the password through a prompt, which nobody answers here; gnome-keyring's own
// interface takes the password.
QString SecretServiceDaemon::UnlockLoginCollection() const
{
    // Must come before a Secret is sent, since QtDBus cannot marshal an unregistered type;
    // repeating it is harmless.
    qDBusRegisterMetaType<Secret>();
    const QDBusMessage session = Call("org.freedesktop.Secret.Service", "OpenSession",
                                      {"plain", QVariant::fromValue(QDBusVariant(QString()))});
    if (!Problem(session).isEmpty())
        return Problem(session);
    // OpenSession answers with the algorithm's output first and the session path second, hence
    // index 1. In a "plain" session the value travels unencrypted and the parameters stay empty.
    const Secret secret{session.arguments().at(1).value<QDBusObjectPath>(), {}, loginPassword, "text/plain"};
    const QString problem = Problem(Call("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
                                         "UnlockWithMasterPassword",
                                         {QVariant::fromValue(QDBusObjectPath(kLoginCollection)),
                                          QVariant::fromValue(secret)}));
    // A reply without an error is not taken as success; the collection's state is read back too.
    return problem.isEmpty() && LoginCollectionLocked() ? "still locked" : problem;
}

QString SecretServiceDaemon::AskForUnlock() const
{
    const QList<QDBusObjectPath> collections{QDBusObjectPath(kLoginCollection)};
    const QDBusMessage unlock = Call("org.freedesktop.Secret.Service", "Unlock", {QVariant::fromValue(collections)});
    if (!Problem(unlock).isEmpty())
        return Problem(unlock);
    // The reply holds the collections unlocked at once, then the prompt's path, where "/" means
    // that no prompt is needed.
    const QString prompt = unlock.arguments().value(1).value<QDBusObjectPath>().path();
    if (prompt == "/")
        return "unlocked without a prompt";
    // Answered at once; the dialog's outcome comes later as the prompt's signal.
    QDBusMessage show = QDBusMessage::createMethodCall(kService, prompt, "org.freedesktop.Secret.Prompt", "Prompt");
    show << QString();
    return Problem(QDBusConnection::sessionBus().call(show, QDBus::Block, 5000));
}

QString SecretServiceDaemon::ChangeLoginPassword(const QByteArray& password)
{
    qDBusRegisterMetaType<Secret>();
    const QDBusMessage session = Call("org.freedesktop.Secret.Service", "OpenSession",
                                      {"plain", QVariant::fromValue(QDBusVariant(QString()))});
    if (!Problem(session).isEmpty())
        return Problem(session);
    const QDBusObjectPath path = session.arguments().at(1).value<QDBusObjectPath>();
    const QString problem = Problem(Call("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
                                         "ChangeWithMasterPassword",
                                         {QVariant::fromValue(QDBusObjectPath(kLoginCollection)),
                                          QVariant::fromValue(Secret{path, {}, loginPassword, "text/plain"}),
                                          QVariant::fromValue(Secret{path, {}, password, "text/plain"})}));
    // Replaced only after the service accepted the change, so a failed attempt leaves the old
    // password usable for UnlockLoginCollection().
    if (problem.isEmpty())
        loginPassword = password;
    return problem;
}

// An error reply counts as locked, so Start() does not report success on a state it could not
// read.
bool SecretServiceDaemon::LoginCollectionLocked() const
{
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kLoginCollection, "org.freedesktop.DBus.Properties", "Get");
    get.setArguments({"org.freedesktop.Secret.Collection", "Locked"});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
    return reply.type() != QDBusMessage::ReplyMessage
        || reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

} // namespace TestSupport
