#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QHash>
#include <QObject>
#include <QString>

#include <vector>

// A desktop's org.freedesktop.ScreenSaver on the session bus, on a connection of its own, that
// records every Inhibit and UnInhibit with the process that sent it. Each stand-in is a service
// process of its own to the bus: a second one is the service started again, or another service
// that takes the name over, and the end of one is the service's end.
class ScreenSaverStandIn : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    struct Call {
        QString method;
        qint64 pid = 0;
        uint cookie = 0;
        QString application;
        QString reason;
    };

    ScreenSaverStandIn();
    ~ScreenSaverStandIn() override;

    // Owns the service's name, or gives it up, so that the service is absent. A stand-in whose
    // name another one takes over runs on, next in the bus's queue for the name.
    bool Register();
    bool TakeOver();
    void Unregister();

    // The calls of `method` that the process sent.
    std::vector<Call> CallsFrom(qint64 pid, const QString& method) const;
    void Clear();

public slots:
    uint Inhibit(const QString& application, const QString& reason);
    void UnInhibit(uint cookie);

private:
    bool Own(QDBusConnectionInterface::ServiceQueueOptions queue);
    void Record(const QString& method, uint cookie, const QString& application = {}, const QString& reason = {});

    const int number;
    QDBusConnection bus;
    std::vector<Call> calls;
    QHash<QString, qint64> senderPids;
    uint lastCookie;
};
