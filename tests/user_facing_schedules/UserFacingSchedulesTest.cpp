/*
 * Runs schedule grouping end to end against the real database layer. Small builders make playback
 * configurations, each test saves one through DbManager, and UserEnvironment reads it back and
 * hands over the schedules grouped for the user. Summaries flattens that result into one text per
 * schedule, so a table row can state its whole expectation as strings. The database is shared by
 * the tests, so each starts with InitEmptyDataBase and doesn't depend on the others' data.
 */
#include "core/database/DbManager.h"
#include "core/user_environment/UserEnvironment.h"

#include <QCoreApplication>
#include <QtTest>

#include <memory>
#include <vector>

using Core::UserEnvironment;
using Core::DataBase::DbManager;
using namespace Core::DataTypes::Playback;

// QTest::addColumn and QFETCH carry the configuration as a meta type. The declaration has to stand
// at global scope and ahead of their first use.
Q_DECLARE_METATYPE(PlaybackConfiguration)

namespace {

// The end time and content volume are fixed, so two periods built here differ only by what the
// caller passes. Equal arguments give equal periods, which the rows about repeated periods rely
// on.
PlaybackPeriod Period(int scheduleId, const std::string& scheduleName, const std::string& name,
                      const std::string& start, int adsVolume = 70, int music = 0, int video = 0, int photo = 0)
{
    PlaybackPeriod period;
    period.name = name;
    period.start_time_str = start;
    period.end_time_str = "23:00";
    period.schedule_id = scheduleId;
    period.schedule_name = scheduleName;
    period.content_volume = 50;
    period.ads_volume = adsVolume;
    // An entry is written for each of the three kinds, even with id 0. No playlist in these tests
    // has id 0, so such an entry adds nothing to the expected text.
    period.playlist_ids = {{Music, music}, {Video, video}, {Photo, photo}};
    return period;
}

Day MakeDay(int weekday, std::vector<PlaybackPeriod> periods)
{
    Day day;
    day.day_of_week_id = weekday;
    // Weekday 0 becomes "01.03.2026". The fixed leading zero suits one-digit days only, so weekday
    // + 1 must stay below 10.
    day.date = "0" + std::to_string(weekday + 1) + ".03.2026";
    // The day's own schedule fields are not what the grouping goes by.
    day.schedule_id = 99;
    day.schedule_name = "day's schedule";
    day.periods = std::move(periods);
    return day;
}

Playlist MakePlaylist(int id, ContentType kind, const std::string& name)
{
    Playlist playlist;
    playlist.id = id;
    playlist.content_type = kind;
    playlist.name = name;
    return playlist;
}

PlaybackConfiguration Configuration(std::vector<Day> days, std::vector<Playlist> playlists = {})
{
    PlaybackConfiguration configuration;
    configuration.version = 1;
    configuration.schedule = std::move(days);
    configuration.playlists = std::move(playlists);
    return configuration;
}

// "name [weekdays] period start ads=.. kind=playlist; ...", one text per schedule.
QStringList Summaries(const std::vector<UserFacingSchedule>& schedules)
{
    // The lookup below uses at(), so a kind not listed here throws instead of printing a blank.
    static const std::map<ContentType, QString> kinds{{Music, "music"}, {Video, "video"}, {Photo, "photo"}, {Ads, "ads"}};
    QStringList summaries;
    for (const auto& schedule : schedules) {
        QStringList days;
        for (int id : schedule.day_of_week_ids)
            days << QString::number(id);
        QStringList periods;
        for (const auto& info : schedule.periods) {
            QString text = QString::fromStdString(info.period.name + " " + info.period.start_time_str)
                + " ads=" + QString::number(info.period.ads_volume);
            // The kind printed is the key the playlist is held under, not the playlist's own
            // content_type. The row with two playlists of one id depends on that difference.
            for (const auto& [kind, playlist] : info.playlists)
                text += " " + kinds.at(kind) + "=" + QString::fromStdString(playlist.name);
            periods << text;
        }
        summaries << QString::fromStdString(schedule.name) + " [" + days.join(",") + "] " + periods.join("; ");
    }
    return summaries;
}

} // namespace

class UserFacingSchedulesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // No server: what the environment sends on its own fails at once.
        environment = std::make_shared<UserEnvironment>(Core::DataTypes::Auth::Server(),
                                                        Core::DataTypes::Auth::PlaybackObject(), "", "", "");
    }

    // Qt Test calls this before grouping() and then runs grouping() once per row. The values
    // streamed into a row must follow the order and types of the columns.
    void grouping_data()
    {
        QTest::addColumn<PlaybackConfiguration>("configuration");
        QTest::addColumn<QStringList>("schedules");
        const auto morning = Period(3, "A", "Утро", "08:00");
        const auto evening = Period(3, "A", "Вечер", "18:00");

        QTest::newRow("no days") << Configuration({}) << QStringList();
        // Schedule id -1 marks a period outside any schedule. It yields no group, and neither does
        // a day without periods.
        QTest::newRow("no period in a schedule")
            << Configuration({MakeDay(0, {Period(-1, "", "Вне", "08:00")}), MakeDay(1, {})}) << QStringList();
        QTest::newRow("the same two periods on two days")
            << Configuration({MakeDay(0, {morning, evening}), MakeDay(2, {morning, evening})})
            << QStringList{"A [0,2] Утро 08:00 ads=70; Вечер 18:00 ads=70"};
        // Periods are merged only when wholly equal. Day 1 brings the morning at volume 40, which
        // is added as a third period, while its evening equals the one already there and is not
        // repeated.
        QTest::newRow("a period that differs only in its advertising volume")
            << Configuration({MakeDay(0, {morning, evening}), MakeDay(1, {Period(3, "A", "Утро", "08:00", 40), evening})})
            << QStringList{"A [0,1] Утро 08:00 ads=70; Вечер 18:00 ads=70; Утро 08:00 ads=40"};
        // Schedule 7 is met first, on day 0, yet schedule 3 comes out first: the order is by id,
        // not by day.
        QTest::newRow("ascending schedule ids")
            << Configuration({MakeDay(0, {Period(7, "B", "Утро", "08:00")}), MakeDay(1, {morning})})
            << QStringList{"A [1] Утро 08:00 ads=70", "B [0] Утро 08:00 ads=70"};
        QTest::newRow("a day of two schedules")
            << Configuration({MakeDay(4, {morning, Period(7, "B", "Ночь", "22:00")})})
            << QStringList{"A [4] Утро 08:00 ads=70", "B [4] Ночь 22:00 ads=70"};
        QTest::newRow("a period without a schedule among others")
            << Configuration({MakeDay(0, {Period(-1, "", "Вне", "06:00"), morning})})
            << QStringList{"A [0] Утро 08:00 ads=70"};
        // Both periods have schedule id 3 but the names A and B. The id alone decides the group,
        // and the name from day 0 is kept.
        QTest::newRow("the first name met stays")
            << Configuration({MakeDay(0, {morning}), MakeDay(1, {Period(3, "B", "День", "12:00")})})
            << QStringList{"A [0,1] Утро 08:00 ads=70; День 12:00 ads=70"};
        // Weekday 5 occurs twice and is listed once, at its first place, while the evening from
        // its second occurrence still joins the schedule.
        QTest::newRow("weekdays in the order first met")
            << Configuration({MakeDay(5, {morning}), MakeDay(1, {morning}), MakeDay(5, {evening})})
            << QStringList{"A [5,1] Утро 08:00 ads=70; Вечер 18:00 ads=70"};

        const std::vector<Playlist> playlists{MakePlaylist(5, Music, "Джаз"), MakePlaylist(6, Video, "Клипы"),
                                              MakePlaylist(7, Photo, "Фото")};
        QTest::newRow("a playlist of each kind")
            << Configuration({MakeDay(0, {Period(3, "A", "Утро", "08:00", 70, 5, 6, 7)})}, playlists)
            << QStringList{"A [0] Утро 08:00 ads=70 music=Джаз video=Клипы photo=Фото"};
        QTest::newRow("playlist ids that name no playlist")
            << Configuration({MakeDay(0, {Period(3, "A", "Утро", "08:00", 70, 0, 12, 0)})}, playlists)
            << QStringList{"A [0] Утро 08:00 ads=70"};
        // The period asks for id 5 as music and two playlists have that id. The later one wins and
        // stays under music, although it is a photo playlist.
        QTest::newRow("the last playlist with the id, whatever its kind")
            << Configuration({MakeDay(0, {Period(3, "A", "Утро", "08:00", 70, 5)})},
                             {MakePlaylist(5, Music, "Джаз"), MakePlaylist(5, Photo, "Фото под тем же номером")})
            << QStringList{"A [0] Утро 08:00 ads=70 music=Фото под тем же номером"};
    }

    void grouping()
    {
        QFETCH(PlaybackConfiguration, configuration);
        QFETCH(QStringList, schedules);
        QVERIFY(DbManager::GetInstance()->InitEmptyDataBase());
        QVERIFY(DbManager::GetInstance()->SavePlaybackConfiguration(configuration));
        // The placeholder makes a missing callback visible even in rows that expect an empty list.
        // The comparison follows the call directly, so the callback must have run by the time
        // UserFacingSchedules returns.
        QStringList received{"not called"};
        environment->UserFacingSchedules([&](std::vector<UserFacingSchedule> built) { received = Summaries(built); },
                                         [](std::shared_ptr<Core::DataTypes::Error>) { QFAIL("error"); });
        QCOMPARE(received, schedules);
    }

    // Compares the period with its own ==, which reaches fields that Summaries leaves out, such as
    // the end time.
    void periodsAreWholeCopies()
    {
        PlaybackPeriod period = Period(3, "A", "Утро", "08:00", 70, 5, 6, 0);
        period.end_time_str = "12:00";
        QVERIFY(DbManager::GetInstance()->InitEmptyDataBase());
        QVERIFY(DbManager::GetInstance()->SavePlaybackConfiguration(
            Configuration({MakeDay(0, {period})}, {MakePlaylist(5, Music, "Джаз")})));
        std::vector<UserFacingSchedule> schedules;
        environment->UserFacingSchedules([&](std::vector<UserFacingSchedule> built) { schedules = built; }, {});
        // QCOMPARE leaves the test on a mismatch, so the indexing below never touches an empty
        // vector.
        QCOMPARE(int(schedules.size()), 1);
        QVERIFY(schedules[0].periods[0].period == period);
        QCOMPARE(schedules[0].periods[0].playlists.at(Music).name, std::string("Джаз"));
    }

    // An empty database is an error, unlike a saved configuration without days, which succeeds
    // with an empty list. Both callbacks write to one list, so the comparison also shows that
    // exactly one of them ran, once.
    void nothingStored()
    {
        QVERIFY(DbManager::GetInstance()->InitEmptyDataBase());
        QStringList answers;
        environment->UserFacingSchedules([&](std::vector<UserFacingSchedule>) { answers << "success"; },
                                         [&](std::shared_ptr<Core::DataTypes::Error> error) {
                                             answers << QString::fromStdString(error->message);
                                         });
        QCOMPARE(answers, QStringList{QString::fromUtf8("Ошибка чтения/записи базы данных")});
    }

private:
    std::shared_ptr<UserEnvironment> environment;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    UserFacingSchedulesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "UserFacingSchedulesTest.moc"
