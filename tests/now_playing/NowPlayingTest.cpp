/*
 * Opens the page on a served music configuration and follows it from its idle texts to a first
 * track that sounds.
 */
#include "NowPlayingTest.h"

#include "core/content_playing/Player.h"
#include "support/Screens.h"

#include <QQuickItem>
#include <QtTest>

using namespace TestSupport;

void NowPlayingTest::notStartedThenPlaying()
{
    ShowPage(MusicConfiguration());
    QVERIFY(WaitForLoad());
    QCOMPARE(Title(), QString("Плеер ещё не запущен"));
    QCOMPARE(Subtitle(), QString("Нажмите PLAY, чтобы начать!"));
    Screenshots("not-started");
    Click("playButton");
    QTRY_COMPARE(Title(), QString("track 1"));
    QVERIFY(sound->WaitForSound());
    QTRY_COMPARE(Duration(), QString("00:06"));
    QTRY_COMPARE(SelectedRow(), 0);
    // The second screenshot waits for all three marks, so it does not depend on the download
    // speed.
    QTRY_COMPARE(DownloadedRows(), QList<bool>({true, true, true}));
    Screenshots("playing");
}
