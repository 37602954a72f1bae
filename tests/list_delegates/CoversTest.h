#pragma once

#include "support/StandInService.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

// How the tiles fetch their covers from the service: once per address, however many tiles show
// it and whatever their sizes do meanwhile.
class CoversTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void coverFetchedOnce_data();
    void coverFetchedOnce();
    void downloadGoesOnForTheTilesThatWait();
    void waiterThatFetchesAgainWhenToldGetsADownloadOfItsOwn();
    void coverAboveTheLargestIsRefused_data();
    void coverAboveTheLargestIsRefused();

private:
    QTemporaryDir dir;
    std::unique_ptr<StandInService> service;
};
