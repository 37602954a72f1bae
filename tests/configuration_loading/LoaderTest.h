#pragma once

#include "support/PlayReportsFixture.h"

// The update procedure on a connection of its own, against the stand-in service.
class LoaderTest : public PlayReportsFixture {
    Q_OBJECT

private slots:
    void sameVersionDownloadsNothing();
    void otherVersionIsDownloadedAndStored_data();
    void otherVersionIsDownloadedAndStored();
    void failures_data();
    void failures();
    void storingFailsWithADataBaseError();
    void connectionWithoutServerAnswersAtOnce_data();
    void connectionWithoutServerAnswersAtOnce();
    void answerAfterTheConnectionIsGoneCallsNothing();
    void updateTimeOfTheClock();
};
