/*
 * Runs Qt Test cases against ContentFilesHelper, which maps a track to a file below the
 * application directory and deletes such files. The cases write real files beside the test
 * executable, call the helper and then look at the disk. They share that one directory, so init()
 * empties the media folders first. Slots ending in _data fill the rows for the slot of the same
 * name, which then runs once per row.
 */
#include "core/content_playing/ContentFilesHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Core::ContentPlaying;
using namespace Core::DataTypes::Playback;

namespace {

// Needs a live QCoreApplication, which the main function from QTEST_GUILESS_MAIN creates before
// any slot runs.
QString AppDir()
{
    return QCoreApplication::applicationDirPath();
}

Track MakeTrack(const std::string& path, ContentType type)
{
    Track track;
    track.path = path;
    track.content_type = type;
    return track;
}

// Creates missing parent folders, so callers may name nested paths. The 4 bytes written are the
// size that the rows of missingOrDamaged are measured against. A failed QVERIFY in here marks the
// test as failed but returns only from this helper, so the calling slot runs on.
void WriteFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("data");
}

} // namespace

class ContentFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void filenameForTrack_data();
    void filenameForTrack();
    void pathsThatNameNoFile_data();
    void pathsThatNameNoFile();
    void existsAndDropOneFile();
    void missingOrDamaged_data();
    void missingOrDamaged();
    void dropUnnecessaryKeepsOnlyNamedFiles();
    void dropUnnecessaryDoesNotFollowLinks();
    void dropContentFilesRemovesOnlyMediaFolders();
};

void ContentFilesTest::init()
{
    // Qt Test calls init() before each test function and again for each data row, so a media file
    // left by one row cannot satisfy the next. Files outside the media folders, such as
    // outside.txt, survive it.
    ContentFilesHelper::DropContentFiles();
}

void ContentFilesTest::filenameForTrack_data()
{
    QTest::addColumn<QString>("path");
    // The kind travels as an int, which Qt's meta-type system already knows; filenameForTrack()
    // casts it back to ContentType.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("relative");

    QTest::newRow("slashes") << "a/b/c.mp3" << int(Music) << "music/c.mp3";
    // Both separators count whatever the platform: only the part after the last slash or backslash
    // is kept.
    QTest::newRow("backslashes") << "c:\\x\\c.mp3" << int(Music) << "music/c.mp3";
    QTest::newRow("mixed") << "a\\b/c.mp3" << int(Music) << "music/c.mp3";
    QTest::newRow("bare name") << "c.mp3" << int(Music) << "music/c.mp3";
    // The folder follows from the kind and not from the track's path, so "x" leaves no trace in
    // the result.
    QTest::newRow("ads folder is not clip") << "x/ad.mp3" << int(Ads) << "ads/ad.mp3";
    QTest::newRow("video") << "v.mp4" << int(Video) << "video/v.mp4";
    QTest::newRow("photo") << "p.jpg" << int(Photo) << "photo/p.jpg";
    // A kind without a folder of its own falls back to photo/.
    QTest::newRow("unknown kind") << "p.jpg" << 7 << "photo/p.jpg";
    QTest::newRow("cyrillic and blanks") << "/m/Песня 1 #%.mp3" << int(Music) << "music/Песня 1 #%.mp3";
    // Only the exact names "." and ".." are refused; three dots, or two dots with more text, are
    // ordinary file names.
    QTest::newRow("dots inside a name") << "a/..." << int(Music) << "music/...";
    QTest::newRow("name starting with dots") << "a/..song.mp3" << int(Music) << "music/..song.mp3";
}

void ContentFilesTest::filenameForTrack()
{
    QFETCH(QString, path);
    QFETCH(int, type);
    QFETCH(QString, relative);

    const Track track = MakeTrack(path.toStdString(), static_cast<ContentType>(type));
    const std::string expected = (AppDir() + "/" + relative).toStdString();
    QCOMPARE(ContentFilesHelper::FilenameForTrack(track), expected);
    // The suffix is appended without a dot: music/c.mp3 gives music/c.mp3tmp.
    QCOMPARE(ContentFilesHelper::TemporaryFilenameForTrack(track), expected + "tmp");
}

void ContentFilesTest::pathsThatNameNoFile_data()
{
    // Bytes rather than QString, so that the row with an embedded NUL reaches std::string at its
    // full length.
    QTest::addColumn<QByteArray>("path");

    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("trailing slash") << QByteArray("a/b/");
    QTest::newRow("trailing backslash") << QByteArray("a\\b\\");
    QTest::newRow("dot") << QByteArray(".");
    QTest::newRow("dot dot") << QByteArray("..");
    QTest::newRow("last segment dot") << QByteArray("a/.");
    QTest::newRow("last segment dot dot") << QByteArray("a/..");
    QTest::newRow("backslash dot dot") << QByteArray("a\\..");
    // The explicit length of 7 covers two dots, the NUL and ".mp3"; without it the array would end
    // at the NUL and repeat the "dot dot" row.
    QTest::newRow("nul byte") << QByteArray("..\0.mp3", 7);
}

void ContentFilesTest::pathsThatNameNoFile()
{
    QFETCH(QByteArray, path);

    // The folder, its parent and the application directory all exist: none may count as the file.
    QVERIFY(QDir().mkpath(AppDir() + "/music/sub"));
    WriteFile(AppDir() + "/music/sub/keep.mp3");
    const Track track = MakeTrack(path.toStdString(), Music);

    QCOMPARE(ContentFilesHelper::FilenameForTrack(track), std::string());
    QCOMPARE(ContentFilesHelper::TemporaryFilenameForTrack(track), std::string());
    QVERIFY(!ContentFilesHelper::FileForTrackExists(track));

    // With no file name to go by, the drop must do nothing. A recursive removal of music/ or of
    // the application directory would take keep.mp3 or the executable checked below.
    ContentFilesHelper::DropContentFile(track);
    QVERIFY(QFile::exists(AppDir() + "/music/sub/keep.mp3"));
    QVERIFY(QFile::exists(QCoreApplication::applicationFilePath()));
}

void ContentFilesTest::existsAndDropOneFile()
{
    const Track track = MakeTrack("x/song.mp3", Music);
    QVERIFY(!ContentFilesHelper::FileForTrackExists(track));
    // Dropping a file that is not there must be harmless.
    ContentFilesHelper::DropContentFile(track);

    WriteFile(AppDir() + "/music/song.mp3");
    // Another kind with the same name lives in another folder.
    QVERIFY(!ContentFilesHelper::FileForTrackExists(MakeTrack("x/song.mp3", Ads)));
    QVERIFY(ContentFilesHelper::FileForTrackExists(track));

    ContentFilesHelper::DropContentFile(track);
    QVERIFY(!ContentFilesHelper::FileForTrackExists(track));
}

// The file written holds 4 bytes; a size of 0 or less is none given.
void ContentFilesTest::missingOrDamaged_data()
{
    QTest::addColumn<bool>("onDisk");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("missingOrDamaged");
    QTest::newRow("missing") << false << qint64(4) << true;
    QTest::newRow("missing, no size") << false << qint64(0) << true;
    QTest::newRow("the configured size") << true << qint64(4) << false;
    QTest::newRow("shorter than configured") << true << qint64(5) << true;
    QTest::newRow("longer than configured") << true << qint64(3) << true;
    QTest::newRow("no size given") << true << qint64(0) << false;
    // A size of 3000000000 bytes read into a signed 32-bit integer becomes 3000000000 - 4294967296
    // = -1294967296. It must count as no size given, or an intact file would be reported as
    // damaged.
    QTest::newRow("size read as negative") << true << qint64(-1294967296) << false;
}

void ContentFilesTest::missingOrDamaged()
{
    QFETCH(bool, onDisk);
    QFETCH(qint64, size);
    QFETCH(bool, missingOrDamaged);
    Track track = MakeTrack("x/sized.mp3", Music);
    track.file_size_bytes = size;
    QFile::remove(AppDir() + "/music/sized.mp3");
    if (onDisk)
        WriteFile(AppDir() + "/music/sized.mp3");
    QCOMPARE(ContentFilesHelper::FileForTrackIsMissingOrDamaged(track), missingOrDamaged);
}

void ContentFilesTest::dropUnnecessaryKeepsOnlyNamedFiles()
{
    const QStringList kept {"music/a.mp3", "ads/b.mp3", "photo/c.jpg"};
    // Near misses of the kept names: a temporary file, the same name one folder deeper, and a
    // different letter case. The last needs a file system that tells case apart, since otherwise
    // photo/C.jpg and photo/c.jpg are one file.
    const QStringList dropped {"music/foreign.mp3", "music/a.mp3tmp", "music/sub/a.mp3",
                               "ads/sub/deeper/b.mp3", "photo/C.jpg"};
    for (const QString& name : kept + dropped)
        WriteFile(AppDir() + "/" + name);
    WriteFile(AppDir() + "/outside.txt");

    // No "video" folder exists; a track naming no file keeps nothing.
    ContentFilesHelper::DropUnnecessaryContentFiles(
        {MakeTrack("s/a.mp3", Music), MakeTrack("b.mp3", Ads), MakeTrack("c.jpg", Photo),
         MakeTrack("v.mp4", Video), MakeTrack("x/", Music)});

    for (const QString& name : kept)
        QVERIFY2(QFile::exists(AppDir() + "/" + name), qPrintable(name));
    for (const QString& name : dropped)
        QVERIFY2(!QFile::exists(AppDir() + "/" + name), qPrintable(name));
    QVERIFY(QFile::exists(AppDir() + "/outside.txt"));
    // Only files are removed; the emptied subfolder stays.
    QVERIFY(QDir(AppDir() + "/music/sub").exists());

    // An empty list keeps nothing, so the files spared above go now.
    ContentFilesHelper::DropUnnecessaryContentFiles({});
    for (const QString& name : kept)
        QVERIFY2(!QFile::exists(AppDir() + "/" + name), qPrintable(name));
}

void ContentFilesTest::dropUnnecessaryDoesNotFollowLinks()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    WriteFile(elsewhere.path() + "/precious.txt");
    // init() has removed music/, and QFile::link does not create the parent folder of a link.
    QVERIFY(QDir().mkpath(AppDir() + "/music"));
    QVERIFY(QFile::link(elsewhere.path(), AppDir() + "/music/link"));

    // Nothing is to be kept, so a walk that entered the link would delete precious.txt in the
    // other directory.
    ContentFilesHelper::DropUnnecessaryContentFiles({});

    QVERIFY(QFile::exists(elsewhere.path() + "/precious.txt"));
}

void ContentFilesTest::dropContentFilesRemovesOnlyMediaFolders()
{
    // init() has just made the same call, so this one meets folders that are already gone.
    ContentFilesHelper::DropContentFiles();

    // The names come from the helper, so a folder added there is covered here too; the comparison
    // at the end pins the list and its order.
    for (const std::string& folder : ContentFilesHelper::ContentDirectoryNames())
        WriteFile(AppDir() + "/" + QString::fromStdString(folder) + "/sub/file");
    WriteFile(AppDir() + "/clip/file");
    WriteFile(AppDir() + "/settings.ini");

    ContentFilesHelper::DropContentFiles();

    for (const std::string& folder : ContentFilesHelper::ContentDirectoryNames())
        QVERIFY(!QDir(AppDir() + "/" + QString::fromStdString(folder)).exists());
    QVERIFY(QFile::exists(AppDir() + "/clip/file"));
    QVERIFY(QFile::exists(AppDir() + "/settings.ini"));
    QCOMPARE(ContentFilesHelper::ContentDirectoryNames(),
             (std::vector<std::string> {"ads", "music", "video", "photo"}));
}

QTEST_GUILESS_MAIN(ContentFilesTest)
#include "tst_content_files.moc"
