/*
 * Checks the play report: how it is built from a track, and what makes two reports the same.
 * Equality and hash have to agree, since reports are kept in unordered sets: both pass over the
 * seconds and the row id, so two reports of one track within the same minute count as one.
 * SampleReport() is the common base that the rows change in one field.
 */
#include "ReportTest.h"

#include "core/statistics/Report.h"

#include <QTest>

#include <functional>
#include <unordered_set>

using Core::DataTypes::Playback::Track;
using Core::Statistics::Report;
using ReportChange = std::function<void(Report&)>;

// Lets a table cell hold the function that changes a report.
Q_DECLARE_METATYPE(ReportChange)

namespace {

Report SampleReport()
{
    Track track;
    track.id = 42;
    track.shop_id = 7;
    track.content_type = Core::DataTypes::Playback::Music;
    return Report(track, 80, "12:34:56", "01.02.2024");
}

} // namespace

void ReportTest::builtFromTrack()
{
    const Report report = SampleReport();
    QCOMPARE(report.volume, 80);
    QCOMPARE(QString::fromStdString(report.type), QString("music"));
    QCOMPARE(QString::fromStdString(report.time), QString("12:34:56"));
    QCOMPARE(QString::fromStdString(report.date), QString("01.02.2024"));
    QCOMPARE(report.track_id, 42);
    QCOMPARE(report.shop_id, 7);
    QCOMPARE(report.rowid, 0LL);

    Track advert;
    advert.content_type = Core::DataTypes::Playback::Ads;
    // The type is the text of the content kind, so an advert is reported as "clip".
    QCOMPARE(QString::fromStdString(Report(advert, 0, "", "").type), QString("clip"));
}

void ReportTest::keepsLowBitsOfLongIds()
{
    Track track;
    // The report's ids keep the low 32 bits: 2^32 + 5 leaves 5.
    track.id = (int64_t {1} << 32) + 5;
    // 3 * 2^32 - 1 has its low 32 bits all set, which reads as -1 in a signed number.
    track.shop_id = (int64_t {3} << 32) - 1;
    const Report report(track, 10, "10:00:00", "01.01.2024");
    QCOMPARE(report.track_id, 5);
    QCOMPARE(report.shop_id, -1);
}

void ReportTest::defaultIsEmpty()
{
    const Report report;
    QVERIFY(report.type.empty() && report.time.empty() && report.date.empty());
    QCOMPARE(report.volume, 0);
    QCOMPARE(report.track_id, 0);
    QCOMPARE(report.shop_id, 0);
    QCOMPARE(report.rowid, 0LL);
}

void ReportTest::duplicates_data()
{
    QTest::addColumn<ReportChange>("change");
    QTest::addColumn<bool>("equal");

    QTest::newRow("seconds") << ReportChange([](Report& r) { r.time = "12:34:01"; }) << true;
    // Hours and minutes alone equal the base time "12:34:56", as the seconds do not count.
    QTest::newRow("time without seconds") << ReportChange([](Report& r) { r.time = "12:34"; }) << true;
    QTest::newRow("row id") << ReportChange([](Report& r) { r.rowid = 99; }) << true;
    // One minute later is another play, even with the same seconds.
    QTest::newRow("minute") << ReportChange([](Report& r) { r.time = "12:35:56"; }) << false;
    QTest::newRow("volume") << ReportChange([](Report& r) { r.volume = 81; }) << false;
    QTest::newRow("type") << ReportChange([](Report& r) { r.type = "video"; }) << false;
    QTest::newRow("date") << ReportChange([](Report& r) { r.date = "02.02.2024"; }) << false;
    QTest::newRow("track") << ReportChange([](Report& r) { r.track_id = 43; }) << false;
    QTest::newRow("shop") << ReportChange([](Report& r) { r.shop_id = 8; }) << false;
}

void ReportTest::duplicates()
{
    QFETCH(ReportChange, change);
    QFETCH(bool, equal);

    const Report first = SampleReport();
    Report second = first;
    change(second);

    QCOMPARE(first == second, equal);
    const std::hash<Report> hash;
    // Only equal reports must have equal hashes; unequal ones may collide, so nothing is asked of
    // them.
    if (equal)
        QCOMPARE(hash(first), hash(second));
}

void ReportTest::unorderedSetDropsDuplicates()
{
    Report later = SampleReport();
    later.time = "12:34:59";
    later.rowid = 2;
    Report otherTrack = SampleReport();
    otherTrack.track_id = 1;

    // The second differs from the first in seconds and row id alone and is dropped; another track
    // id makes a separate entry, so two of three remain.
    const std::unordered_set<Report> reports {SampleReport(), later, otherTrack};
    QCOMPARE(reports.size(), size_t(2));
}
