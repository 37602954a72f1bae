#pragma once

#include "support/StandInService.h"

#include <QJsonObject>
#include <QObject>

#include <memory>

// The base of Qt Test objects about play reports and the signed-in user. The stand-in service
// runs for the whole object; every test function starts with the default settings, fresh
// tables, the play statistics idle with no attempt owed, the stand-in in the state of
// ServiceState() without logged requests, and an empty application log.
class PlayReportsFixture : public QObject {
    Q_OBJECT

protected:
    // StandInState(): the playback object of PlayReports.h.
    virtual QJsonObject ServiceState() const;

    std::unique_ptr<StandInService> service;

protected slots:
    // A test object that has its own calls these first.
    void initTestCase();
    void init();
};
