#pragma once

#include "support/StandInService.h"

#include <QObject>

#include <memory>

// How replies become results or errors, with the account-error listeners told first; requests
// without a server; requests that outlive their connection; the server availability check.
class RepliesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void replyBecomesResultOrError_data();
    void replyBecomesResultOrError();
    void apiErrorCarriesTheMessageOfItsCode_data();
    void apiErrorCarriesTheMessageOfItsCode();
    void successWithoutPayloadIsAnError_data();
    void successWithoutPayloadIsAnError();
    void connectionWithoutServerFailsAtOnce();
    void replyAfterTheConnectionIsGoneCallsNothing();
    void emptyCallbacksAreSkipped();
    void everyRequestDropsItsManager();
    void serverAvailabilityCheck_data();
    void serverAvailabilityCheck();
    void overlappingAvailabilityChecks();

private:
    std::unique_ptr<StandInService> service;
};
