/*
 * Checks the plain records of a playback configuration and of a schedule: their default values,
 * their equality and the independence of their copies. The copy tests change nested containers of
 * the copy and then look at the original, since a shared inner list or map would show there. The
 * equality test starts from two equal periods and lets each row change one of them through a
 * stored function.
 */
#include "RecordsTest.h"

#include "core/data_types/PlaybackConfiguration.h"
#include "core/data_types/UserFacingSchedule.h"

#include <QTest>

#include <functional>

using namespace Core::DataTypes::Playback;
using PeriodInfo = UserFacingSchedule::PlaybackPeriodInfo;
using PeriodChange = std::function<void(PlaybackPeriod&)>;

// Makes the function type a metatype, so that a table cell can hold the change a row applies.
Q_DECLARE_METATYPE(PeriodChange)

void RecordsTest::defaultPeriodBelongsToNoSchedule()
{
    const PlaybackPeriod period;
    QCOMPARE(period.schedule_id, -1);
    QVERIFY(period.name.empty() && period.start_time_str.empty() && period.end_time_str.empty());
    QVERIFY(period.schedule_name.empty());
    // Three kinds start with playlist id 0; Ads has no key at all, which differs from having the
    // id 0.
    const std::map<ContentType, int32_t> expected {{Music, 0}, {Video, 0}, {Photo, 0}};
    QVERIFY(period.playlist_ids == expected);
    // count() looks without inserting, whereas operator[] would add the key and does not work on a
    // const map.
    QCOMPARE(period.playlist_ids.count(Ads), size_t(0));
}

void RecordsTest::configurationCopiesAreDeep()
{
    PlaybackConfiguration original;
    Track track;
    track.id = 5;
    track.liked = Neutral;
    original.content[Music] = {track};
    Day day;
    day.periods.resize(1);
    original.schedule = {day};

    PlaybackConfiguration copy = original;
    // Changes a list inside a map, and the next line a map inside a list inside a list, so each
    // level of nesting must have been copied.
    copy.content[Music][0].liked = Liked;
    copy.schedule[0].periods[0].playlist_ids[Music] = 9;

    QCOMPARE(original.content[Music][0].liked, Neutral);
    QCOMPARE(original.schedule[0].periods[0].playlist_ids[Music], 0);
    QVERIFY(!(copy == original));
}

void RecordsTest::periodInfoEquality_data()
{
    QTest::addColumn<PeriodChange>("change");
    QTest::addColumn<bool>("equal");

    QTest::newRow("unchanged") << PeriodChange([](PlaybackPeriod&) {}) << true;
    QTest::newRow("content volume") << PeriodChange([](PlaybackPeriod& p) { p.content_volume = 51; }) << false;
    QTest::newRow("ads volume") << PeriodChange([](PlaybackPeriod& p) { p.ads_volume = 71; }) << false;
    // The base name is "Morning"; names that differ in letter case alone are unequal.
    QTest::newRow("letter case of the name") << PeriodChange([](PlaybackPeriod& p) { p.name = "morning"; }) << false;
    QTest::newRow("start") << PeriodChange([](PlaybackPeriod& p) { p.start_time_str = "08:01"; }) << false;
    QTest::newRow("end") << PeriodChange([](PlaybackPeriod& p) { p.end_time_str = "00:00"; }) << false;
    QTest::newRow("schedule name") << PeriodChange([](PlaybackPeriod& p) { p.schedule_name = "Other"; }) << false;
    QTest::newRow("schedule id") << PeriodChange([](PlaybackPeriod& p) { p.schedule_id = 4; }) << false;
    QTest::newRow("one playlist id") << PeriodChange([](PlaybackPeriod& p) { p.playlist_ids[Video] = 8; }) << false;
    // The maps compare by their keys too: the base has Music, Video and Photo, so a fourth key
    // makes a difference even with the value 0.
    QTest::newRow("an extra playlist key") << PeriodChange([](PlaybackPeriod& p) { p.playlist_ids[Ads] = 0; }) << false;
}

void RecordsTest::periodInfoEquality()
{
    QFETCH(PeriodChange, change);
    QFETCH(bool, equal);

    PeriodInfo first;
    first.period.name = "Morning";
    first.period.start_time_str = "08:00";
    first.period.end_time_str = "12:00";
    first.period.schedule_name = "Main";
    first.period.schedule_id = 3;
    first.period.content_volume = 50;
    first.period.ads_volume = 70;
    // Replaces the default 0 under an existing key; the map keeps its three entries.
    first.period.playlist_ids[Music] = 11;
    first.playlists[Music].id = 11;

    PeriodInfo second = first;
    // The playlists never take part, so they differ in every row.
    second.playlists.clear();
    change(second.period);

    // Compared both ways round, so that equality cannot depend on which side holds the changed
    // period.
    QCOMPARE(first == second, equal);
    QCOMPARE(second == first, equal);
}

void RecordsTest::scheduleCopiesAreDeep()
{
    UserFacingSchedule original;
    original.name = "Main";
    original.day_of_week_ids = {0, 1};
    original.periods.resize(1);
    original.periods[0].playlists[Music].tracks = {1, 2};

    UserFacingSchedule copy = original;
    copy.periods.push_back(PeriodInfo());
    // Grows a list three levels down in the copy; the original must still have its two tracks.
    copy.periods[0].playlists[Music].tracks.push_back(3);
    copy.day_of_week_ids.push_back(6);

    QCOMPARE(original.periods.size(), size_t(1));
    QCOMPARE(original.periods[0].playlists[Music].tracks.size(), size_t(2));
    QCOMPARE(original.day_of_week_ids.size(), size_t(2));
}
