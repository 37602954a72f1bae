#pragma once

#include "support/StandInService.h"

#include <QObject>

#include <memory>

// What every request sends: method, path and query, headers and body, as the stand-in logs
// them; and what reaches the success callbacks.
class RequestsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void requestIsSentAsTheServiceExpects_data();
    void requestIsSentAsTheServiceExpects();
    void requestNeedingTheTokenWaitsForIt_data();
    void requestNeedingTheTokenWaitsForIt();
    void resultsReachTheSuccessCallbacks();
    void formValuesReadBackExactly_data();
    void formValuesReadBackExactly();
    void objectCodeStaysOnePathSegment();
    void newObjectAndTokenApplyToLaterRequests();

private:
    std::unique_ptr<StandInService> service;
};
