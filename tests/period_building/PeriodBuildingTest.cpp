/*
 * Checks how a playback configuration becomes a chain of periods with content blocks, and how
 * advertising entries become blocks of their own. The cases put small configurations together from
 * the Make helpers, hand them to PlayablePeriodBuilder or PlayableBlockBuilder and compare the
 * result reduced to ids, names or lines of text. The executable also has a second role: started as
 * the firstShuffle probe, it prints one shuffled order and exits, and a test in the parent process
 * compares two such runs.
 */
#include "core/content_playing/AbstractContentBlock.h"
#include "core/content_playing/AdsBlock.h"
#include "core/content_playing/PlayableBlockBuilder.h"
#include "core/content_playing/PlayablePeriod.h"
#include "core/content_playing/PlayablePeriodBuilder.h"
#include "core/settings/Settings.h"
#include "support/AppLog.h"
#include "support/ConfigurationParts.h"
#include "support/PeriodEventRecorder.h"
#include "support/SelfProbe.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cstdio>

using namespace Core::ContentPlaying;
using namespace Core::DataTypes::Playback;
using namespace TestSupport;

namespace {

// Keeps order and repeats, so comparing two results checks the sequence and not just which tracks
// are there.
QList<qint64> Ids(const std::vector<Track>& tracks)
{
    QList<qint64> ids;
    for (const Track& track : tracks)
        ids << track.id;
    return ids;
}

QStringList Names(const std::vector<std::shared_ptr<PlayablePeriod>>& periods)
{
    QStringList names;
    for (const auto& period : periods)
        names << QString::fromStdString(period->GetInfo().name);
    return names;
}

// The size is read before the track is added, so ids count from 1: three paths get 1, 2 and 3.
std::vector<Track> TracksWithPaths(const QStringList& paths)
{
    std::vector<Track> tracks;
    for (const QString& path : paths)
        tracks.push_back(MakeTrack(static_cast<int64_t>(tracks.size()) + 1, Ads, path.toStdString()));
    return tracks;
}

// 0 for ".mp3", 2 for ".mp4", 1 for anything else: the order the tracks must end up in.
int Group(const Track& track)
{
    // Only the very end of the path counts, and case matters: "a.mp3.tmp" and "a.MP3" both fall
    // into group 1.
    const QString path = QString::fromStdString(track.path);
    return path.endsWith(".mp3") ? 0 : path.endsWith(".mp4") ? 2 : 1;
}

// Twenty music tracks in a playlist of their own, for the shuffle: two shuffles match by chance
// once in 20! (about 2e18).
PlaybackConfiguration ShuffleConfiguration()
{
    PlaybackConfiguration configuration = MakeConfiguration();
    std::vector<int64_t> ids;
    for (int64_t id = 1; id <= 20; ++id) {
        configuration.content[Music].push_back(MakeTrack(id, Music, "m" + std::to_string(id) + ".mp3"));
        ids.push_back(id);
    }
    // The playlist lists the ids in ascending order, 1 to 20, and the period below names it as its
    // music playlist. An order other than ascending can therefore only come from shuffling.
    configuration.playlists = {MakePlaylist(17, Music, ids)};
    configuration.schedule = {MakeDay("05.03.2026", {MakePeriod("P", "10:00", "11:00", 17)})};
    return configuration;
}

// The order of the first shuffled block this launch builds, as "id id id".
int PrintFirstShuffle(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Has to come before the build, because the order is read from the finished block straight
    // afterwards.
    Core::Settings::SetShuffle(Music, true);
    const auto periods = PlayablePeriodBuilder::BuildPlayablePeriods(ShuffleConfiguration());
    QStringList ids;
    for (qint64 id : Ids(periods.front()->GetTracks(Music)))
        ids << QString::number(id);
    // The parent test splits this line at the blanks and expects exactly twenty parts, so the
    // probe must not print anything else to the same output.
    std::printf("%s\n", qPrintable(ids.join(' ')));
    return 0;
}

} // namespace

// Qt Test finds the private slots through the meta-object. A slot ending in _data does not count
// as a test: it fills the table for the slot of the same name without the ending, which then runs
// once per row. Column names and types there must match the QFETCH lines.
class PeriodBuildingTest : public QObject {
    Q_OBJECT

private slots:
    // The shuffle probe turns shuffling on in the settings this test shares with it.
    void init()
    {
        // Qt Test calls init() before every test function and again before every data row, so a
        // test that needs shuffling has to switch it on itself.
        for (ContentType type : {Music, Video, Photo})
            Core::Settings::SetShuffle(type, false);
    }

    void emptyChain_data()
    {
        QTest::addColumn<int>("days");
        QTest::newRow("no days") << 0;
        QTest::newRow("days without periods") << 3;
    }

    void emptyChain()
    {
        QFETCH(int, days);
        PlaybackConfiguration configuration = MakeConfiguration();
        // The leading zero is fixed text, so three days become 01.03.2026, 02.03.2026 and
        // 03.03.2026. This holds for up to nine days.
        for (int day = 0; day < days; ++day)
            configuration.schedule.push_back(MakeDay("0" + std::to_string(day + 1) + ".03.2026", {}));
        QVERIFY(PlayablePeriodBuilder::BuildPlayablePeriods(configuration).empty());
    }

    // Stored order, whatever the dates and times; each period linked to the one after it.
    void chainInConfigurationOrder()
    {
        PlaybackConfiguration configuration = MakeConfiguration();
        // Both orders run backwards on purpose: the later date comes first, and 12:00 stands
        // before 08:00 within it. Sorting by date or by time would change the list of names below.
        configuration.schedule = {
            MakeDay("02.01.2020", {MakePeriod("d1p1", "12:00", "13:00"), MakePeriod("d1p2", "08:00", "09:00")}),
            MakeDay("01.01.2020", {MakePeriod("d2p1", "10:00", "11:00"), MakePeriod("d2p2", "10:30", "12:00")}),
        };
        const auto periods = PlayablePeriodBuilder::BuildPlayablePeriods(configuration);
        QCOMPARE(Names(periods), QStringList({"d1p1", "d1p2", "d2p1", "d2p2"}));
        // Index 2 is the first period of the second day, so this also shows that a period takes
        // the date of its own day.
        QCOMPARE(QString::fromStdString(periods[2]->GetInfo().date), QString("01.01.2020"));

        // None is current: the search walks the links to the last period and reports from there.
        PeriodEventRecorder recorder;
        // The observer is handed to the first period only and must be in place before the search,
        // which reports while it runs. Exactly one "not found" is expected for the whole chain,
        // not one for each period.
        periods.front()->SetObserverForSequence(&recorder);
        periods.front()->FindAndStartCurrent();
        QCOMPARE(recorder.Texts(), QStringList{"not found"});
        QVERIFY(LogText().contains("Период d2p2 day of 01.01.2020 01.01.2020 10:30-12:00 не является "
                                   "текущим и не имеет следующего"));
    }

    void periodInfo()
    {
        // The three zeros are the music, video and photo playlist ids, followed by the content
        // volume and the advertising volume. The volumes differ so that swapping them would show.
        // The end time 00:00 must come through as it stands.
        PlaybackPeriod period = MakePeriod("Утро", "07:30", "00:00", 0, 0, 0, 35, 90);
        period.schedule_id = 12;
        const auto playable = PlayablePeriodBuilder::BuildPlayablePeriod(period, MakeConfiguration().content,
                                                                         {}, "Четверг", "05.03.2026");
        const PlayablePeriodInfo info = playable->GetInfo();
        QCOMPARE(QString::fromStdString(info.name), QString("Утро"));
        QCOMPARE(QString::fromStdString(info.dayOfWeek), QString("Четверг"));
        QCOMPARE(QString::fromStdString(info.date), QString("05.03.2026"));
        QCOMPARE(QString::fromStdString(info.startTime), QString("07:30"));
        QCOMPARE(QString::fromStdString(info.endTime), QString("00:00"));
        QCOMPARE(info.scheduleId, 12);
        QCOMPARE(info.contentVolume, 35);
        QCOMPARE(info.adsVolume, 90);
        QCOMPARE(QString::fromStdString(playable->ToString()), QString("Утро Четверг 05.03.2026 07:30-00:00"));
    }

    void playlistInfo_data()
    {
        QTest::addColumn<QList<int>>("musicPlaylists"); // ids of the configuration's music playlists
        QTest::addColumn<int>("videoPlaylistId");       // one video playlist with this id
        QTest::addColumn<int>("periodMusicId");
        QTest::addColumn<bool>("musicEntry");
        QTest::addColumn<QString>("musicName");
        // The number after # is the playlist's place in the list, counted from 0. With 16 and 17
        // in the list, playlist 17 is the second and is therefore called "#1".
        QTest::newRow("found") << QList<int>{16, 17} << 5 << 17 << true << "playlist 17 #1";
        QTest::newRow("not found") << QList<int>{16} << 5 << 17 << false << "";
        // Both entries have id 17 and are named "#0" and "#1". Expecting "#1" pins down that the
        // later match wins.
        QTest::newRow("the last of two matches") << QList<int>{17, 17} << 5 << 17 << true << "playlist 17 #1";
        // Here the video playlist has id 17 while the music list holds only 16. The lookup has to
        // compare the kind as well as the id, or the period would get a video playlist as its
        // music.
        QTest::newRow("same id, other kind") << QList<int>{16} << 17 << 17 << false << "";
        QTest::newRow("no music playlist") << QList<int>{16} << 5 << 0 << false << "";
    }

    void playlistInfo()
    {
        QFETCH(QList<int>, musicPlaylists);
        QFETCH(int, videoPlaylistId);
        QFETCH(int, periodMusicId);
        QFETCH(bool, musicEntry);
        QFETCH(QString, musicName);
        std::vector<Playlist> playlists;
        for (int id : musicPlaylists) {
            // The size is taken before the playlist is added, which makes it the index the
            // expected names refer to.
            const std::string name = "playlist " + std::to_string(id) + " #" + std::to_string(playlists.size());
            playlists.push_back(MakePlaylist(id, Music, {}, name));
        }
        playlists.push_back(MakePlaylist(videoPlaylistId, Video, {}, "video"));

        PlayablePeriodInfo info;
        PlayablePeriodBuilder::SetPlaylistInfoToPeriod(
            info, MakePeriod("P", "10:00", "11:00", periodMusicId, videoPlaylistId), playlists);
        // The maps are checked directly because the getters answer 0 or an empty string for a
        // missing entry. Through them alone, a missing entry would look the same as one stored
        // with empty values.
        QCOMPARE(info.playlistIdentifiers.count(Music) > 0, musicEntry);
        QCOMPARE(info.playlistNames.count(Music) > 0, musicEntry);
        QCOMPARE(info.GetPlaylistIdentifier(Music), musicEntry ? periodMusicId : 0);
        QCOMPARE(QString::fromStdString(info.GetPlaylistName(Music)), musicName);
        QCOMPARE(QString::fromStdString(info.GetPlaylistImage(Music)),
                 musicEntry ? QString("https://127.0.0.1/images/%1.png").arg(periodMusicId) : QString());
        // The video playlist matches in every row, so a miss on the music side must not keep the
        // video entry out.
        QCOMPARE(info.GetPlaylistIdentifier(Video), videoPlaylistId);
        QCOMPARE(QString::fromStdString(info.GetPlaylistName(Video)), QString("video"));
    }

    void contentBlocks_data()
    {
        QTest::addColumn<int>("musicId");
        QTest::addColumn<int>("videoId");
        QTest::addColumn<int>("photoId");
        QTest::addColumn<bool>("music");
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("photo");
        QTest::newRow("all three") << 17 << 20 << 30 << true << true << true;
        QTest::newRow("music id 0") << 0 << 20 << 30 << false << true << true;
        // Playlist 20 exists but holds video, so naming it as the music playlist must give no
        // block of either kind.
        QTest::newRow("music id names a video playlist") << 20 << 0 << 0 << false << false << false;
        QTest::newRow("playlist not in the configuration") << 18 << 21 << 31 << false << false << false;
        // Playlist 32 exists and is empty. The block is still built, so having a block does not
        // mean having tracks.
        QTest::newRow("photo playlist without tracks") << 0 << 0 << 32 << false << false << true;
    }

    void contentBlocks()
    {
        QFETCH(int, musicId);
        QFETCH(int, videoId);
        QFETCH(int, photoId);
        QFETCH(bool, music);
        QFETCH(bool, video);
        QFETCH(bool, photo);
        PlaybackConfiguration configuration = MakeConfiguration();
        // Track id 1 occurs in all three kinds. Ids are unique only within a kind, so tracks have
        // to be looked up in the content of the playlist's own kind.
        configuration.content[Music] = {MakeTrack(1, Music, "a.mp3"), MakeTrack(2, Music, "b.mp3")};
        configuration.content[Video] = {MakeTrack(1, Video, "a.mp4")};
        configuration.content[Photo] = {MakeTrack(1, Photo, "a.jpg")};
        // Playlist 17 lists its tracks as 2, 1, the reverse of the content above, so the check
        // further down can tell playlist order from content order.
        configuration.playlists = {MakePlaylist(17, Music, {2, 1}), MakePlaylist(20, Video, {1}),
                                   MakePlaylist(30, Photo, {1}), MakePlaylist(32, Photo, {})};
        configuration.schedule = {MakeDay("05.03.2026", {MakePeriod("P", "10:00", "11:00", musicId, videoId,
                                                                    photoId, 35)})};
        // The variable is a copy of the shared pointer, which keeps the period alive after the
        // temporary list is gone. A reference to front() would be left dangling.
        const auto period = PlayablePeriodBuilder::BuildPlayablePeriods(configuration).front();

        QCOMPARE(period->HasBlock(Music), music);
        QCOMPARE(period->HasBlock(Video), video);
        QCOMPARE(period->HasBlock(Photo), photo);
        // The configuration is given no advertising here, so no row may produce an advertising
        // block.
        QVERIFY(!period->HasBlock(Ads));
        if (music) {
            QCOMPARE(period->GetBlock(Music)->GetContentType(), Music);
            QCOMPARE(period->GetBlock(Music)->GetVolume(), 35);
            QCOMPARE(Ids(period->GetTracks(Music)), QList<qint64>({2, 1}));
        } else {
            // Asking for the tracks of a kind without a block is allowed and gives an empty list.
            QVERIFY(period->GetTracks(Music).empty());
        }
        if (video) {
            QCOMPARE(period->GetBlock(Video)->GetContentType(), Video);
            QCOMPARE(period->GetBlock(Video)->GetVolume(), 35);
        }
        if (photo)
            QCOMPARE(period->GetBlock(Photo)->GetContentType(), Photo);
        // For "all three" this is 2 + 1 + 1 = 4. With photo playlist 32 the photo block exists but
        // adds nothing, hence the extra condition on the id, and the total is 0.
        QCOMPARE(period->GetAllTracksList().size(),
                 (music ? 2u : 0u) + (video ? 1u : 0u) + (photo && photoId == 30 ? 1u : 0u));
    }

    void tracksOfPlaylist_data()
    {
        QTest::addColumn<QList<qint64>>("playlist");
        QTest::addColumn<QList<qint64>>("tracks");
        // The content below has no track 7, so it drops out without leaving a gap, while track 5
        // is taken once for each time the playlist names it.
        QTest::newRow("missing id skipped, repeated id twice") << QList<qint64>{5, 7, 5} << QList<qint64>{5, 5};
        // The content holds 5 before 6, so the result 6, 5 can only follow the playlist.
        QTest::newRow("playlist order") << QList<qint64>{6, 5} << QList<qint64>{6, 5};
        QTest::newRow("no track at all") << QList<qint64>{8, 9} << QList<qint64>{};
    }

    void tracksOfPlaylist()
    {
        QFETCH(QList<qint64>, playlist);
        QFETCH(QList<qint64>, tracks);
        // Two tracks with id 5: the first one counts.
        std::vector<Track> content = {MakeTrack(5, Music, "five.mp3"), MakeTrack(6, Music, "six.mp3"),
                                      MakeTrack(5, Music, "other five.mp3")};
        const std::vector<int64_t> ids(playlist.begin(), playlist.end());
        const std::vector<Track> found = PlayableBlockBuilder::TracksOfPlaylist(MakePlaylist(1, Music, ids), content);
        QCOMPARE(Ids(found), tracks);
        // Both candidates have id 5, so the comparison of ids cannot tell them apart; the path
        // shows which one was taken.
        for (const Track& track : found) {
            if (track.id == 5)
                QCOMPARE(QString::fromStdString(track.path), QString("five.mp3"));
        }
    }

    void shuffle()
    {
        std::vector<Track> tracks = ShuffleConfiguration().content[Music];
        const QList<qint64> original = Ids(tracks);

        // With the flag off the list must come back exactly as it went in.
        PlayableBlockBuilder::ShuffleTracksIfNeeded(tracks, false);
        QCOMPARE(Ids(tracks), original);

        PlayableBlockBuilder::ShuffleTracksIfNeeded(tracks, true);
        QList<qint64> shuffled = Ids(tracks);
        QVERIFY(shuffled != original);
        // The original order is ascending, so sorting the shuffled ids must restore it. A track
        // lost or doubled by the shuffle would show here.
        std::sort(shuffled.begin(), shuffled.end());
        QCOMPARE(shuffled, original);

        // A single track has only one possible order, so unlike the long list it must come back
        // unchanged.
        std::vector<Track> single = {MakeTrack(1, Music, "a.mp3")};
        PlayableBlockBuilder::ShuffleTracksIfNeeded(single, true);
        QCOMPARE(Ids(single), QList<qint64>{1});
    }

    // Each start seeds the generator afresh: two starts shuffle their first block differently.
    void shuffleDiffersAfterEveryStart()
    {
        // Two processes are needed: with a fixed seed every start would repeat the same order, and
        // two shuffles within one process could still differ and hide that.
        const ProbeRun first = RunProbe("firstShuffle");
        const ProbeRun second = RunProbe("firstShuffle");
        QCOMPARE(first.exitCode, 0);
        QCOMPARE(second.exitCode, 0);
        // Makes sure the output is the bare list of ids. Otherwise two runs could pass the
        // comparison below merely because of other text in their output.
        QCOMPARE(first.output.trimmed().split(' ').size(), 20);
        QVERIFY(second.output != first.output);
    }

    void adsBlocks()
    {
        const std::vector<Track> adsTracks = {MakeTrack(1, Ads, "one.mp4"), MakeTrack(2, Ads, "two.mp3"),
                                              MakeTrack(3, Ads, "three.mp3")};
        // Each block is split by the dates of its entries. The first has tracks 1 and 3 on
        // 02.01.2025 and track 2 on 01.01.2025, so it gives two playable blocks. The second has no
        // entries and gives none. The third names track 9, which does not exist, and still gives a
        // block for its date, without tracks.
        const std::vector<AdBlock> ads = {
            MakeAdBlock("Утро", "10:30", true, {{1, "02.01.2025"}, {2, "01.01.2025"}, {3, "02.01.2025"}}),
            MakeAdBlock("Пусто", "11:00", false, {}),
            MakeAdBlock("Нет треков", "12:00", false, {{9, "31.01.2025"}}),
            MakeAdBlock("Вечер", "18:15", false, {{2, "31.01.2025"}, {1, "01.02.2025"}}),
        };
        const auto blocks = PlayableBlockBuilder::CreateAdsBlock(ads, adsTracks);

        QStringList described;
        for (const auto& block : blocks) {
            QStringList ids;
            for (qint64 id : Ids(block->TrackList()))
                ids << QString::number(id);
            // One line holds a whole block: name, date, start time, 1 or 0 for interrupting the
            // content, volume, and the track ids in playing order. On 02.01.2025 the ids read 3 1
            // because three.mp3 goes before one.mp4.
            described << QString("%1 %2 %3 %4 %5 [%6]")
                             .arg(QString::fromStdString(block->GetName()),
                                  QString::fromStdString(block->GetDate()),
                                  QString::fromStdString(block->GetStartTimeStr()))
                             .arg(block->InterruptsContent())
                             .arg(block->GetVolume())
                             .arg(ids.join(' '));
        }
        // Dates in text order, so 01.02 comes before 31.01; the tracks of a date are sorted.
        QCOMPARE(described, QStringList({
                                "Утро 01.01.2025 10:30 1 99 [2]",
                                "Утро 02.01.2025 10:30 1 99 [3 1]",
                                "Нет треков 31.01.2025 12:00 0 99 []",
                                "Вечер 01.02.2025 18:15 0 99 [1]",
                                "Вечер 31.01.2025 18:15 0 99 [2]",
                            }));
        QCOMPARE(blocks.front()->GetContentType(), Ads);
    }

    void adsTracksByExtension_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("two of each") << QStringList{"a.mp4", "b.mp3", "c.mp4", "d.mp3"};
        // The groups are 2, 1, 0, 1, 2, 0 and must come out as 0, 0, 1, 1, 2, 2: the other files
        // go between the two endings.
        QTest::newRow("neither ending") << QStringList{"a.mp4", "b.wav", "c.mp3", "d", "e.mp4", "f.mp3"};
        QTest::newRow("only other files") << QStringList{"a.wav", "b.ogg", "c"};
        QTest::newRow("upper case counts as other") << QStringList{"a.MP4", "b.mp4", "c.MP3", "d.mp3"};
        // An ending inside a folder name does not count. "x.mp4/a" belongs to the middle group and
        // "x.mp3/b.mp4" to the last, so the order is c.mp3, x.mp4/a, x.mp3/b.mp4.
        QTest::newRow("ending in the folder name") << QStringList{"x.mp4/a", "x.mp3/b.mp4", "c.mp3"};
        QTest::newRow("empty") << QStringList{};
    }

    void adsTracksByExtension()
    {
        QFETCH(QStringList, paths);
        std::vector<Track> tracks = TracksWithPaths(paths);
        PlayableBlockBuilder::SortAdsTracksByPathExtension(tracks);
        QCOMPARE(int(tracks.size()), paths.size());
        // Only the order of the groups is checked; how files are arranged within one group is left
        // open.
        QVERIFY(std::is_sorted(tracks.begin(), tracks.end(),
                               [](const Track& a, const Track& b) { return Group(a) < Group(b); }));
        QStringList sorted;
        for (const Track& track : tracks)
            sorted << QString::fromStdString(track.path);
        // Sorting both lists by text takes the order out of the comparison. What remains is
        // whether every path is still there, as often as before.
        std::sort(paths.begin(), paths.end());
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, paths);
    }

    // Long lists with many files of neither ending: the old relation was no ordering at all, and
    // a sort relying on it may read outside the list.
    void adsTracksByExtensionLongLists()
    {
        // Three of the five endings, ".wav", none and ".mp3.tmp", belong to the middle group, so
        // around 300 of the 500 files in a list compare as equal.
        const QStringList endings = {".mp3", ".mp4", ".wav", "", ".mp3.tmp"};
        for (int round = 0; round < 20; ++round) {
            QStringList paths;
            // The endings are drawn at random, so the lists differ from run to run and a failure
            // need not come back with the same list.
            for (int i = 0; i < 500; ++i)
                paths << QString("f%1%2").arg(i).arg(endings[QRandomGenerator::global()->bounded(endings.size())]);
            std::vector<Track> tracks = TracksWithPaths(paths);
            PlayableBlockBuilder::SortAdsTracksByPathExtension(tracks);
            QCOMPARE(int(tracks.size()), paths.size());
            QVERIFY(std::is_sorted(tracks.begin(), tracks.end(),
                                   [](const Track& a, const Track& b) { return Group(a) < Group(b); }));
        }
    }
};

int main(int argc, char** argv)
{
    // Has to be decided before the tests start. A probe that ran the whole test instead would
    // reach shuffleDiffersAfterEveryStart() and start further probes.
    if (ProbeName() == "firstShuffle")
        return PrintFirstShuffle(argc, argv);
    QApplication app(argc, argv);
    PeriodBuildingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PeriodBuildingTest.moc"
