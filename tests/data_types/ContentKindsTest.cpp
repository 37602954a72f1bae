/*
 * Checks how content kinds turn into texts and back, and which numbers stand behind the ratings.
 * Qt Test runs a slot once for each row that the slot of the same name plus _data adds, so column
 * names and types there must match the QFETCH lines. Enum values travel through the tables as int,
 * which lets the rows also try numbers outside the enum.
 */
#include "ContentKindsTest.h"

#include "core/data_types/ContentType.h"
#include "core/data_types/LikeAction.h"
#include "core/data_types/LikeStatus.h"
#include "core/data_types/PlaylistContentType.h"

#include <QTest>

using namespace Core::DataTypes::Playback;
using Core::DataTypes::Playlists::PlaylistContentType;
using Core::DataTypes::Playlists::PlaylistContentTypeToString;

void ContentKindsTest::contentTypeFromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("backToText");

    QTest::newRow("clip") << "clip" << int(Ads) << "clip";
    QTest::newRow("music") << "music" << int(Music) << "music";
    QTest::newRow("video") << "video" << int(Video) << "video";
    QTest::newRow("photo") << "photo" << int(Photo) << "photo";
    // The match minds letter case: "Music" is not "music" and falls back to Photo, as the empty
    // and unknown texts below do.
    QTest::newRow("capitalised") << "Music" << int(Photo) << "photo";
    QTest::newRow("empty") << "" << int(Photo) << "photo";
    // The text of Ads is "clip"; the enumerator's own name is an unknown text and reads as Photo.
    QTest::newRow("ads is not a kind text") << "ads" << int(Photo) << "photo";
    QTest::newRow("trailing blank") << "clip " << int(Photo) << "photo";
}

void ContentKindsTest::contentTypeFromString()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, backToText);

    const ContentType read = ContentTypeFromString(text.toStdString());
    QCOMPARE(int(read), type);
    // An unknown text does not survive the way back: "ads" becomes Photo and comes out as "photo".
    QCOMPARE(QString::fromStdString(ContentTypeToString(read)), backToText);
}

void ContentKindsTest::contentTypeToString_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << 0 << "clip";
    QTest::newRow("1") << 1 << "music";
    QTest::newRow("2") << 2 << "video";
    QTest::newRow("3") << 3 << "photo";
    // Numbers above and below the enum share the fallback "photo".
    QTest::newRow("4") << 4 << "photo";
    QTest::newRow("-1") << -1 << "photo";
}

void ContentKindsTest::contentTypeToString()
{
    QFETCH(int, value);
    QFETCH(QString, text);

    QCOMPARE(QString::fromStdString(ContentTypeToString(static_cast<ContentType>(value))), text);
}

void ContentKindsTest::allContentTypesInWriterOrder()
{
    // Vectors compare element by element, so a changed order fails just as a missing kind does.
    const std::vector<ContentType> expected {Ads, Music, Video, Photo};
    QVERIFY(AllContentTypes() == expected);
}

void ContentKindsTest::playlistContentTypeToString_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    // Number 0 is "stock_music" here but "clip" in ContentType, while 1 to 3 agree.
    QTest::newRow("stock music") << 0 << "stock_music";
    QTest::newRow("music") << 1 << "music";
    QTest::newRow("video") << 2 << "video";
    QTest::newRow("photo") << 3 << "photo";
    QTest::newRow("out of range") << 9 << "photo";
    QTest::newRow("negative") << -1 << "photo";
}

void ContentKindsTest::playlistContentTypeToString()
{
    QFETCH(int, value);
    QFETCH(QString, text);

    QCOMPARE(QString::fromStdString(PlaylistContentTypeToString(static_cast<PlaylistContentType>(value))), text);
}

void ContentKindsTest::ratingValuesTravelAsNumbers()
{
    // The screens compare ratings with 0 and 1, and the like request sends the action's number.
    QCOMPARE(int(Neutral), -1);
    QCOMPARE(int(Disliked), 0);
    QCOMPARE(int(Liked), 1);
    // LikeAction repeats the numbers of LikeStatus, and these checks keep the two from drifting
    // apart.
    QCOMPARE(int(Core::LikeAction::Like), 1);
    QCOMPARE(int(Core::LikeAction::Dislike), 0);
    QCOMPARE(int(Core::LikeAction::Neutral), -1);
}
