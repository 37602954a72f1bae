#pragma once

#include "support/PlayReportsFixture.h"

// PlayReportsFixture with the stand-in in AccountsState(); every test function starts without a
// current user environment.
class AccountsFixture : public PlayReportsFixture {
    Q_OBJECT

protected:
    QJsonObject ServiceState() const override;

protected slots:
    void init();
};
