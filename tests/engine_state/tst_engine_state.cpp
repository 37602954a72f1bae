/*
 * Pins down the plain state types that describe playback: their defaults, their text form, what
 * each kind of reset clears or keeps, and how copies behave. No player or media is involved; each
 * test fills a value by hand, calls one operation and compares fields or the ToString output. Two
 * rules recur: the player state has an entry for each of the four content kinds, and a copy taken
 * earlier is not changed by later work on the original.
 */
#include "core/content_playing/PlayablePeriodInfo.h"
#include "core/content_playing/PlayerState.h"

#include <QStringList>
#include <QtTest>

using namespace Core::ContentPlaying;
using namespace Core::DataTypes::Playback;

class EngineStateTest : public QObject {
    Q_OBJECT

private slots:
    void freshPlayerStateHoldsFourDefaultsOfEachKind();
    void freshPlaybackStateText();
    void downloadsInfoTextAndReset();
    void copiesKeepTheirDownloadedTracks();
    void playbackStateResetKeepsPlaylistAndTrackIdentity();
    void resetOfMusicVideoPhotoLeavesAdvertising();
    void resetAllClearsEverything();
    void periodInfoGettersAddDefaults();
};

void EngineStateTest::freshPlayerStateHoldsFourDefaultsOfEachKind()
{
    // The sizes are read before anything else touches the maps, so the four entries must come from
    // construction and not from a lookup.
    const PlayerState state;
    QCOMPARE(state.playbackStates.size(), size_t(4));
    QCOMPARE(state.downloadsInfos.size(), size_t(4));

    const QStringList lines = QString::fromStdString(state.ToString()).split('\n');
    // Nine lines and the empty remainder after the last line feed.
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines[0], QString("PlayerState playingNow: 0"));
    const QString playback = QString::fromStdString(PlaybackState().ToString());
    const QString downloads = QString::fromStdString(DownloadsInfo().ToString());
    const QStringList kinds {"clip", "music", "video", "photo"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(lines[1 + i], "    " + kinds[i] + ": " + playback);
        QCOMPARE(lines[5 + i], "    " + kinds[i] + ": " + downloads);
    }
    QCOMPARE(lines[9], QString());
}

void EngineStateTest::freshPlaybackStateText()
{
    // Empty strings still leave their separators, hence the double spaces after the labels; the
    // fractions are written with six decimals.
    QCOMPARE(PlaybackState().ToString(),
             std::string("PlaybackState playing: 0 progress: 0.000000 durationSeconds: 0.000000"
                         " trackTitle:  trackSubtitle:  playlistName:  playlistImage: "
                         " trackIdentifier: 0 trackIsUploadedByUser: 0 isVideo: 0"));

    PlaybackState state;
    state.playing = true;
    state.progress = 0.25;
    state.durationSeconds = 181.5;
    state.trackTitle = "Песня";
    state.trackSubtitle = "Автор";
    state.playlistName = "Утро";
    state.playlistImage = "http://127.0.0.1/i.png";
    // Larger than 32 bits can hold, so an identifier narrowed on its way into the text would show.
    state.trackIdentifier = 9000000000;
    state.trackIsUploadedByUser = true;
    state.isVideo = true;
    QCOMPARE(state.ToString(),
             std::string("PlaybackState playing: 1 progress: 0.250000 durationSeconds: 181.500000"
                         " trackTitle: Песня trackSubtitle: Автор playlistName: Утро"
                         " playlistImage: http://127.0.0.1/i.png trackIdentifier: 9000000000"
                         " trackIsUploadedByUser: 1 isVideo: 1"));
}

void EngineStateTest::downloadsInfoTextAndReset()
{
    DownloadsInfo info;
    info.waitingDownload = true;
    info.progress = 0.5;
    info.downloaded = 2;
    info.total = 7;
    // The counter was set to 2 by hand and still reads 2 after two tracks are added: adding to the
    // list does not move it.
    info.AddDownloadedTrack(Track());
    info.AddDownloadedTrack(Track());
    QCOMPARE(info.ToString(), std::string("DownloadsInfo waitingDownload: 1 progress: 0.500000"
                                          " downloaded: 2 total: 7 downloadedTracks size: 2"));
    info.Reset();
    QCOMPARE(info.ToString(), DownloadsInfo().ToString());
    // After a reset the pointer still leads to a list, an empty one, so readers may dereference it
    // without a null check.
    QVERIFY(info.downloadedTracks->empty());
}

// The list is shared between copies of the state; a state handed out earlier keeps the list it
// had, whatever happens to the player's state later.
void EngineStateTest::copiesKeepTheirDownloadedTracks()
{
    Track first;
    first.id = 1;
    Track second;
    second.id = 2;
    PlayerState state;
    state.downloadsInfos[Music].AddDownloadedTrack(first);
    // From here both states refer to a list with track 1 alone.
    const PlayerState handedOut = state;
    // Adding must give this state a new list instead of appending to the shared one, or the copy
    // would grow to two tracks as well.
    state.downloadsInfos[Music].AddDownloadedTrack(second);
    // The copy is const, so it is read with at(), which does not insert a missing key as the index
    // operator would.
    QCOMPARE(handedOut.downloadsInfos.at(Music).downloadedTracks->size(), size_t(1));
    QCOMPARE(state.downloadsInfos.at(Music).downloadedTracks->size(), size_t(2));
    QCOMPARE(state.downloadsInfos.at(Music).downloadedTracks->back().id, int64_t(2));
    state.ResetAll();
    // Resetting must likewise swap in another list; emptying the shared one would leave the copy
    // without its first track.
    QCOMPARE(handedOut.downloadsInfos.at(Music).downloadedTracks->front().id, int64_t(1));
    QVERIFY(state.downloadsInfos.at(Music).downloadedTracks->empty());
}

void EngineStateTest::playbackStateResetKeepsPlaylistAndTrackIdentity()
{
    PlaybackState state;
    state.playing = true;
    state.progress = 0.7;
    state.durationSeconds = 200;
    state.trackTitle = "t";
    state.trackSubtitle = "s";
    state.playlistName = "p";
    state.playlistImage = "i";
    state.trackIdentifier = 42;
    state.trackIsUploadedByUser = true;
    state.isVideo = true;

    // Clears what belongs to the moment of playing, the flags, position, length and titles, while
    // the playlist's name and image, the track's identifier and its uploaded mark stay.
    state.Reset();

    QVERIFY(!state.playing);
    QVERIFY(!state.isVideo);
    QCOMPARE(state.progress, 0.0);
    QCOMPARE(state.durationSeconds, 0.0);
    QCOMPARE(state.trackTitle, std::string());
    QCOMPARE(state.trackSubtitle, std::string());
    QCOMPARE(state.playlistName, std::string("p"));
    QCOMPARE(state.playlistImage, std::string("i"));
    QCOMPARE(state.trackIdentifier, int64_t(42));
    QVERIFY(state.trackIsUploadedByUser);
}

void EngineStateTest::resetOfMusicVideoPhotoLeavesAdvertising()
{
    PlayerState state;
    // Every kind gets the same marks, so whatever differs afterwards was changed by the reset.
    for (ContentType type : AllContentTypes()) {
        state.playbackStates[type].trackTitle = "playing";
        state.downloadsInfos[type].total = 3;
    }
    state.ResetMusicVideoPhotoContentPlayingStates();

    // An advertisement may be playing while the content is reset, and its state has to come
    // through untouched.
    QCOMPARE(state.playbackStates[Ads].trackTitle, std::string("playing"));
    for (ContentType type : {Music, Video, Photo})
        QCOMPARE(state.playbackStates[type].ToString(), PlaybackState().ToString());
    // Only playback states are reset; the download totals stay for all four kinds, music, video
    // and photo included.
    for (ContentType type : AllContentTypes())
        QCOMPARE(state.downloadsInfos[type].total, 3);
}

void EngineStateTest::resetAllClearsEverything()
{
    PlayerState state;
    state.playingNow = true;
    state.playbackStates[Music].trackIdentifier = 5;
    state.downloadsInfos[Video].downloaded = 4;
    // A stray key must not survive a reset: readers rely on exactly four.
    state.playbackStates[static_cast<ContentType>(9)] = PlaybackState();

    // Taken before the reset to show that the copy keeps its own maps, with identifier 5 and 4
    // downloaded.
    PlayerState copy = state;
    state.ResetAll();

    QCOMPARE(state.ToString(), PlayerState().ToString());
    // Five entries went in, counting the stray key 9, so the reset has to rebuild the map and not
    // just clear the values in it.
    QCOMPARE(state.playbackStates.size(), size_t(4));
    QCOMPARE(copy.playbackStates[Music].trackIdentifier, int64_t(5));
    QCOMPARE(copy.downloadsInfos[Video].downloaded, 4);
}

void EngineStateTest::periodInfoGettersAddDefaults()
{
    PlayablePeriodInfo info;
    info.SetPlaylistIdentifier(Music, 17);
    info.SetPlaylistName(Music, "Вечер");
    info.SetPlaylistImage(Music, "img");
    // A second set for the same kind replaces the first, so 18 is read back and not 17; the name
    // and image are kept apart and stay.
    info.SetPlaylistIdentifier(Music, 18);

    QCOMPARE(info.GetPlaylistIdentifier(Music), 18);
    QCOMPARE(info.GetPlaylistName(Music), std::string("Вечер"));
    QCOMPARE(info.GetPlaylistImage(Music), std::string("img"));

    // count() does not insert, so this shows that the photo entry is absent until the getter on
    // the next line asks for it.
    QCOMPARE(info.playlistIdentifiers.count(Photo), size_t(0));
    // Reading has a side effect: for an unknown kind the getter returns 0 and stores that entry.
    // Code that walks the map or tests for a key may see a different result after a mere read.
    QCOMPARE(info.GetPlaylistIdentifier(Photo), 0);
    QCOMPARE(info.playlistIdentifiers.count(Photo), size_t(1));
    // The same holds for names, with an empty string as the default.
    QCOMPARE(info.GetPlaylistName(Video), std::string());
    QCOMPARE(info.playlistNames.count(Video), size_t(1));
}

// Runs with a core application only, so the test needs no display.
QTEST_GUILESS_MAIN(EngineStateTest)
#include "tst_engine_state.moc"
