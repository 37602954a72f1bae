#pragma once

#include "support/StandInService.h"

#include <QObject>

#include <memory>

// The base of Qt Test objects about play reports. The stand-in service runs for the whole
// object and knows the playback object of StandInState(); every test function starts with the
// default settings, fresh tables, the play statistics idle with no attempt owed, a stand-in
// without faults or logged requests, and an empty application log.
class PlayReportsFixture : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<StandInService> service;

private slots:
    void initTestCase();
    void init();
};
