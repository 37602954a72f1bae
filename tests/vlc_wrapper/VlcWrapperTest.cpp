/*
 * Plays generated tones and clips through VlcWrapper with a real libVLC, and judges it by what
 * comes out: the signals it emits, the sound recorded from a sink and the pixels on the screen. A
 * test makes a wrapper, attaches a recorder to it before Play, and then waits in a running event
 * loop, since the signals arrive through it. Sound tests send the output to a sink of their own
 * and measure its level; video tests compare colours at chosen points. The tests share the tones
 * made at the start, and those that stop the sound server must start it again for the tests after
 * them.
 */
#include "core/vendor/VlcWrapper.h"
#include "support/AppLog.h"
#include "support/BusyProcessor.h"
#include "support/PrivateSink.h"
#include "support/SoundServer.h"
#include "support/ToneFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSocketNotifier>
#include <QTest>
#include <QWidget>

#include <limits>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

// Lets Qt Test carry this type in a data column and fetch it back; it must stand at global scope
// and before the first use.
Q_DECLARE_METATYPE(std::vector<double>)

using Core::Vendor::VlcStatus;
using Core::Vendor::VlcWrapper;
using TestSupport::BusyProcessor;
using TestSupport::PrivateSink;
using TestSupport::SoundServer;
using TestSupport::ToneFiles;

namespace {

// Everything a wrapper emits, with the time since the recorder was made.
struct Emissions {
    // The lambdas keep this, so a recorder must not be copied or moved while the wrapper emits.
    // What was emitted before it was made is not recorded.
    explicit Emissions(VlcWrapper& wrapper)
    {
        clock.start();
        QObject::connect(&wrapper, &VlcWrapper::mediaStatusChanged, &wrapper,
                         [this](VlcStatus status) { statuses.append({status, clock.elapsed()}); });
        QObject::connect(&wrapper, &VlcWrapper::positionChanged, &wrapper,
                         [this](float) { positionTimes.append(clock.elapsed()); });
    }

    bool WaitFor(VlcStatus status, int timeoutMs = 5000)
    {
        // qWaitFor runs the event loop between looks. It returns at once when the status is
        // already in the list, so a second wait for the same status needs Clear first.
        return QTest::qWaitFor([&] { return Has(status); }, timeoutMs);
    }

    bool Has(VlcStatus status) const { return Count(status) > 0; }

    int Count(VlcStatus status) const
    {
        return static_cast<int>(std::count_if(statuses.begin(), statuses.end(),
                                              [&](const auto& entry) { return entry.first == status; }));
    }

    // Gives the first time the status was seen, or -1 when it was not, which a caller must rule
    // out before subtracting.
    qint64 TimeOf(VlcStatus status) const
    {
        for (const auto& entry : statuses)
            if (entry.first == status)
                return entry.second;
        return -1;
    }

    // The start counts and the end does not, so neighbouring spans never count a position twice.
    int PositionsBetween(qint64 from, qint64 to) const
    {
        return static_cast<int>(std::count_if(positionTimes.begin(), positionTimes.end(),
                                              [&](qint64 time) { return time >= from && time < to; }));
    }

    // The clock runs on, so times recorded before and after can still be compared.
    void Clear()
    {
        statuses.clear();
        positionTimes.clear();
    }

    QElapsedTimer clock;
    QVector<QPair<VlcStatus, qint64>> statuses;
    QVector<qint64> positionTimes;
};

// When a file is opened, with the time since the watch began: every media player made anew opens
// its media again. Opens within a moment of each other are one.
class FileOpens {
public:
    // The descriptor is declared before the notifier, and members are initialised in that order,
    // so the notifier gets a finished descriptor. Non-blocking mode is what ends the read loop
    // below once the queue is empty.
    explicit FileOpens(const QString& path)
        : descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), notifier(descriptor, QSocketNotifier::Read)
    {
        // The watch needs an existing file and reports opens by any process, so it should begin
        // after the opens that are not to be counted.
        inotify_add_watch(descriptor, QFile::encodeName(path).constData(), IN_OPEN);
        clock.start();
        QObject::connect(&notifier, &QSocketNotifier::activated, [this] {
            // The content of the events is not looked at: there is one watch for one kind of
            // event, so any successful read means that the file was opened.
            alignas(inotify_event) char events[4096];
            while (read(descriptor, events, sizeof events) > 0) {
                // The distance is taken from the last time kept, not from the last open: of opens
                // at 0, 100 and 350 ms the second is dropped and the third is kept. The time is
                // that of reading the event, so the event loop has to run meanwhile.
                if (times.isEmpty() || clock.elapsed() - times.last() > 300)
                    times.append(clock.elapsed());
            }
        });
    }
    ~FileOpens() { close(descriptor); }

    bool IsWatching() const { return descriptor >= 0; }

    QElapsedTimer clock;
    QVector<qint64> times;

private:
    int descriptor;
    QSocketNotifier notifier;
};

// A ToneFiles tone at full volume, as the mono recording of a PrivateSink measures it.
constexpr double kToneLevel = 0.0625;

// The first pictures of a clip, drawn in software while the whole suite runs, can take seconds.
constexpr int kPictureTimeoutMs = 10000;

// fromLocalFile takes the path literally, so a '#' or '%' in a name stays part of the name instead
// of starting a fragment or an escape.
QUrl FileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// The level of what reaches the sink over the next half second, once the last change has
// settled (a paused player given a new media takes most of a second to sound again); NaN
// (which fails every comparison) when too little was recorded to tell.
double Level(PrivateSink& sink)
{
    QTest::qWait(1000);
    const QVector<qint16> samples = sink.Record(500);
    // Half a second was asked for; less than a tenth of a second is refused. Were silence returned
    // instead, a failed recording would pass the checks for a muted sink.
    if (samples.size() < PrivateSink::kSampleRate / 10)
        return std::numeric_limits<double>::quiet_NaN();
    return PrivateSink::Rms(samples);
}

// What the screen shows where the widget is, including the native windows libVLC draws into.
QImage Screenshot(const QWidget& widget)
{
    // The grab is of the screen and not of the widget, so it needs the widget's corner in global
    // coordinates, and a window lying over the widget would be in the picture.
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    return widget.screen()
        ->grabWindow(0, origin.x(), origin.y(), widget.width(), widget.height())
        .toImage();
}

// Each channel may be off by up to 59, which leaves room for the losses of video coding. Qt::red
// accepts a red of 196 or more with green and blue up to 59; Qt::darkGreen, whose green is 128,
// accepts 69 to 187.
bool IsColor(const QColor& color, Qt::GlobalColor expected)
{
    const QColor want(expected);
    return qAbs(color.red() - want.red()) < 60 && qAbs(color.green() - want.green()) < 60
        && qAbs(color.blue() - want.blue()) < 60;
}

// Every eighth pixel of the image, and the pixels two in from each edge.
QVector<QPoint> Samples(const QImage& image)
{
    // For 480 by 180 the limits are 477 and 177. The grid ends at x 474 and y 170, so the two
    // loops at the end add the row at 177 and the column at 477; a thin black bar at the right or
    // bottom would otherwise be missed.
    QVector<QPoint> points;
    const int right = image.width() - 3;
    const int bottom = image.height() - 3;
    for (int y = 2; y <= bottom; y += 8)
        for (int x = 2; x <= right; x += 8)
            points.append({x, y});
    for (int x = 2; x <= right; x += 8)
        points << QPoint(x, bottom);
    for (int y = 2; y <= bottom; y += 8)
        points << QPoint(right, y);
    return points;
}

} // namespace

// Qt Test runs the slots in the order of declaration, each once for every row of the _data slot of
// the same name. Each test makes its own wrapper, so no player state passes from one to the next.
class VlcWrapperTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void reportsEachStateOnceAndEndsOnTime();
    void pausedPlayerKeepsReportingPosition();
    void stoppedPlayerIsSilentUntilPlay();
    void undecodableFileNeverPlays_data();
    void undecodableFileNeverPlays();
    void unusualPathsPlay_data();
    void unusualPathsPlay();
    void durationIsKnownAfterParsing();
    void wrapperWithoutMediaIsSafe();
    void mediaStartedOnAStatusIsReported();

    void equalizerMatchesLibVlc_data();
    void equalizerMatchesLibVlc();
    void presetEquality_data();
    void presetEquality();
    void equalizerShapesTheSound_data();
    void equalizerShapesTheSound();
    void volumeAndMuteTakeEffect();
    void devicesIncludeTheSessionSinks();
    void chosenDeviceReceivesTheSound();
    void chosenDeviceIsTakenWhenItAppears();
    void soundComesBackWithTheSoundServer_data();
    void soundComesBackWithTheSoundServer();
    void mediaWithoutAnyOutputNeverPlays();

    void videoCoversTheWidget_data();
    void videoCoversTheWidget();
    void resumedVideoIsScaledAgain();
    void detachedVideoStaysOffScreen();

private:
    // Set once in initTestCase and only read afterwards.
    QString mediaDir;
    QString tone3s;
    QString tone1kHz;
};

// A check that fails here keeps the other tests from running, so they can rely on both tones. The
// 3 s tone is for tests that need the end of a media, the 60 s one for those that measure sound
// and must not run out.
void VlcWrapperTest::initTestCase()
{
    mediaDir = QCoreApplication::applicationDirPath() + "/media";
    QVERIFY(QDir().mkpath(mediaDir));
    tone3s = ToneFiles::Tone(mediaDir, "tone3s.mp3", 3.0);
    QVERIFY(!tone3s.isEmpty());
    tone1kHz = ToneFiles::Tone(mediaDir, "tone1kHz.flac", 60.0, 1000);
    QVERIFY(!tone1kHz.isEmpty());
}

void VlcWrapperTest::reportsEachStateOnceAndEndsOnTime()
{
    VlcWrapper wrapper;
    Emissions emissions(wrapper);
    wrapper.SetMedia(FileUrl(tone3s));
    wrapper.Play();
    QVERIFY(emissions.WaitFor(Core::Vendor::Ended, 8000));

    // Neighbours are compared, so a status may come back later but not twice in a row.
    for (int i = 1; i < emissions.statuses.size(); ++i)
        QVERIFY2(emissions.statuses[i].first != emissions.statuses[i - 1].first,
                 "a state was reported twice in a row");
    QCOMPARE(emissions.Count(Core::Vendor::Playing), 1);
    QCOMPARE(emissions.statuses.last().first, Core::Vendor::Ended);
    QVERIFY(!emissions.Has(Core::Vendor::Error));

    // Measured from Playing and not from Play, so the time libVLC takes to open the file does not
    // count against the 500 ms allowed.
    const qint64 played = emissions.TimeOf(Core::Vendor::Ended) - emissions.TimeOf(Core::Vendor::Playing);
    QVERIFY2(qAbs(played - 3000) <= 500, qPrintable(QString("played for %1 ms").arg(played)));
    const int positions = emissions.PositionsBetween(emissions.TimeOf(Core::Vendor::Playing),
                                                     emissions.TimeOf(Core::Vendor::Ended));
    // Fits a position about every 250 ms: 3000 / 250 is 12, with two more or fewer allowed.
    QVERIFY2(positions >= 10 && positions <= 14, qPrintable(QString("%1 positions").arg(positions)));
}

// A pause stops the media but not the reports: positions go on at the same pace, while Paused
// itself is told once.
void VlcWrapperTest::pausedPlayerKeepsReportingPosition()
{
    const QString tone = ToneFiles::Tone(mediaDir, "pause.mp3", 10.0);
    QVERIFY(!tone.isEmpty());
    VlcWrapper wrapper;
    Emissions emissions(wrapper);
    wrapper.SetMedia(FileUrl(tone));
    wrapper.Play();
    QVERIFY(emissions.WaitFor(Core::Vendor::Playing));
    QTest::qWait(500);
    wrapper.Pause();
    QVERIFY(emissions.WaitFor(Core::Vendor::Paused));
    QCOMPARE(wrapper.GetStatus(), Core::Vendor::Paused);

    // The second is counted from after Paused was seen, so positions from the playing time stay
    // out; at one every 250 ms four are expected.
    const qint64 pausedAt = emissions.clock.elapsed();
    QTest::qWait(1000);
    const int positions = emissions.PositionsBetween(pausedAt, pausedAt + 1000);
    QVERIFY2(positions >= 3 && positions <= 5, qPrintable(QString("%1 positions").arg(positions)));
    QCOMPARE(emissions.Count(Core::Vendor::Paused), 1);

    // A resumed player reports Playing again, once.
    emissions.Clear();
    wrapper.Play();
    QVERIFY(emissions.WaitFor(Core::Vendor::Playing));
    // Time for a few more positions, during which a wrongly repeated Playing would show.
    QTest::qWait(600);
    QCOMPARE(emissions.Count(Core::Vendor::Playing), 1);
    wrapper.Stop();
}

void VlcWrapperTest::stoppedPlayerIsSilentUntilPlay()
{
    VlcWrapper wrapper;
    Emissions emissions(wrapper);
    wrapper.SetMedia(FileUrl(tone3s));
    wrapper.Play();
    QVERIFY(emissions.WaitFor(Core::Vendor::Playing));
    wrapper.Stop();
    // Cleared after Stop, so whatever Stop itself emits is not judged, only what follows it.
    emissions.Clear();
    QTest::qWait(600);
    QVERIFY(emissions.statuses.isEmpty());
    QVERIFY(emissions.positionTimes.isEmpty());

    // A new media starts the timer, but nothing is reported before Play.
    wrapper.SetMedia(FileUrl(tone3s));
    QTest::qWait(600);
    QVERIFY(emissions.statuses.isEmpty());
    QVERIFY(emissions.positionTimes.isEmpty());

    wrapper.Play();
    QVERIFY(emissions.WaitFor(Core::Vendor::Playing));
    // At least one position must have arrived by the time Playing has been seen.
    QVERIFY(!emissions.positionTimes.isEmpty());
    wrapper.Stop();
}

// The rows differ in how the input fails: bytes without a format, no bytes, text, no file, and a
// stream that is valid but holds nothing to play.
void VlcWrapperTest::undecodableFileNeverPlays_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");

    QByteArray junk;
    // The bytes are the same at each run. They repeat after 251 and stay at 250 or below, so 0xff,
    // with which an MPEG audio frame begins, does not occur.
    for (int i = 0; i < 64 * 1024; ++i)
        junk.append(static_cast<char>((i * 7919) % 251));
    QTest::newRow("junk") << "junk.mp3" << junk;
    QTest::newRow("empty") << "empty.mp3" << QByteArray();
    QTest::newRow("text") << "text.flac" << QByteArray("not a sound at all\n");
    // The content is not used here; the test leaves this file unwritten.
    QTest::newRow("missing") << "missing.mp3" << QByteArray();
    // MPEG-TS packets of the null stream only, fed slowly through a pipe: libVLC says it plays
    // them for as long as they come, with nothing to play in them, as it does for a moment with
    // other junk (seen on a busy machine).
    QByteArray nullPacket(188, '\xff');
    nullPacket[0] = 0x47;
    nullPacket[1] = 0x1f;
    nullPacket[2] = static_cast<char>(0xff);
    nullPacket[3] = 0x10;
    // Twenty packets of 188 bytes make 3760 bytes for each write of the feeder.
    QTest::newRow("nothing in a stream") << "nothing.ts" << nullPacket.repeated(20);
}

void VlcWrapperTest::undecodableFileNeverPlays()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    const QString path = mediaDir + "/" + fileName;
    const bool stream = fileName.endsWith(".ts");
    std::thread feeder;
    if (stream) {
        // mkfifo fails on a path that exists, such as a pipe left by an earlier run.
        QFile::remove(path);
        QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        // Opened for reading too, so that neither the open nor the writes (less than the pipe
        // holds) wait for libVLC; closing it ends the stream.
        const int fd = open(QFile::encodeName(path).constData(), O_RDWR);
        QVERIFY(fd >= 0);
        // The thread gets its own copies and from here on owns the descriptor. Its 15 writes, 100
        // ms apart, keep the stream alive for about 1.5 s and come to 56400 bytes, less than the
        // 65536 a Linux pipe holds by default.
        feeder = std::thread([fd, content] {
            for (int i = 0; i < 15; ++i) {
                if (write(fd, content.constData(), content.size()) != content.size())
                    break;
                usleep(100000);
            }
            close(fd);
        });
    } else if (QTest::currentDataTag() != QLatin1String("missing")) {
        // The file object ends with this block, which closes it and puts the bytes on disk before
        // libVLC opens the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    VlcWrapper wrapper;
    Emissions emissions(wrapper);
    wrapper.SetMedia(FileUrl(path));
    wrapper.Play();
    // libVLC 3 reports most broken files as Ended rather than Error.
    const bool over = QTest::qWaitFor(
        [&] { return emissions.Has(Core::Vendor::Ended) || emissions.Has(Core::Vendor::Error); },
        10000);
    // Joined before the next check: a failing QVERIFY returns from the method, and destroying a
    // thread that is still joinable ends the program. For the same reason the result of the wait
    // is kept in a variable first.
    if (feeder.joinable())
        feeder.join();
    QVERIFY(over);
    QVERIFY(!emissions.Has(Core::Vendor::Playing));
    // Zero and negative values are both accepted as no progress.
    QCOMPARE(wrapper.PositionMs() > 0, false);
}

void VlcWrapperTest::unusualPathsPlay_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("blanks") << "two  blanks here.mp3";
    QTest::newRow("hash") << "#1 hit#.mp3";
    // If the name were decoded on the way, %41 would become the letter A and the file would not be
    // found.
    QTest::newRow("percent") << "100% and %41 %.mp3";
    QTest::newRow("cyrillic") << "Песня ёжика.mp3";
    QTest::newRow("all") << "Сборник #2 - 50% скидка.mp3";
}

void VlcWrapperTest::unusualPathsPlay()
{
    QFETCH(QString, fileName);
    // The folder's name has the same difficult characters, so each row tests them in both parts of
    // the path.
    const QString dir = mediaDir + "/папка #1 100%";
    QVERIFY(QDir().mkpath(dir));
    const QString path = ToneFiles::Tone(dir, fileName, 2.0);
    QVERIFY(!path.isEmpty());

    VlcWrapper wrapper;
    Emissions emissions(wrapper);
    wrapper.SetMedia(FileUrl(path));
    wrapper.Play();
    QVERIFY(emissions.WaitFor(Core::Vendor::Playing));
    // Playing alone is not enough; the position has to move as well.
    QTRY_VERIFY_WITH_TIMEOUT(wrapper.PositionMs() > 300, 3000);
    wrapper.Stop();
}

// Duration is 0 without a media and becomes known some time after SetMedia, so it is polled. The
// status must not change through the parsing.
void VlcWrapperTest::durationIsKnownAfterParsing()
{
    VlcWrapper wrapper;
    QCOMPARE(wrapper.Duration(), int64_t(0));
    wrapper.SetMedia(FileUrl(tone3s));
    // The local parse runs without Play.
    QTRY_VERIFY_WITH_TIMEOUT(wrapper.Duration() > 0, 3000);
    QVERIFY(qAbs(wrapper.Duration() - 3000) < 100);
    QCOMPARE(wrapper.GetStatus(), Core::Vendor::NothingSpecial);
}

// Calls everything on a wrapper that was given no media. Positions may be zero or negative here,
// since libVLC answers -1 when there is nothing to tell.
void VlcWrapperTest::wrapperWithoutMediaIsSafe()
{
    VlcWrapper wrapper;
    Emissions emissions(wrapper);
    QWidget widget;
    widget.resize(100, 100);
    QCOMPARE(wrapper.Duration(), int64_t(0));
    QVERIFY(wrapper.Position() <= 0.0f);
    QVERIFY(wrapper.PositionMs() <= 0);
    QCOMPARE(wrapper.GetStatus(), Core::Vendor::NothingSpecial);
    wrapper.SetVideoOutput(&widget);
    wrapper.SetScaleForVideo();
    wrapper.SetVideoOutput(nullptr);
    wrapper.SetPosition(0.5f);
    wrapper.Pause();
    wrapper.Stop();
    // Two values instead of ten: a list shorter than the number of bands has to be accepted.
    wrapper.SetEqualizerBands({1.0, 2.0});
    wrapper.RemoveEqualizer();
    wrapper.Play();
    QTest::qWait(600);
    QVERIFY(!emissions.Has(Core::Vendor::Playing));
}

void VlcWrapperTest::mediaStartedOnAStatusIsReported()
{
    // A list player starts its next file from the status of the last one; a broken next file
    // ends at once with the same status, which must be reported again.
    const QString broken = mediaDir + "/broken-next.mp3";
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(20000, '\x5a'));
    // Closed explicitly, because the object lives to the end of the method and libVLC has to find
    // all the bytes on disk.
    file.close();

    VlcWrapper wrapper;
    Emissions emissions(wrapper);
    int started = 0;
    QObject::connect(&wrapper, &VlcWrapper::mediaStatusChanged, &wrapper, [&](VlcStatus status) {
        // started is counted for Ended alone, since && stops before it otherwise. The first Play
        // ends and starts a second (0 < 2), that one a third (1 < 2), and the third starts
        // nothing, which makes the three Ended awaited below.
        if (status == Core::Vendor::Ended && started++ < 2) {
            wrapper.SetMedia(FileUrl(broken));
            wrapper.Play();
        }
    });
    wrapper.SetMedia(FileUrl(broken));
    wrapper.Play();
    QVERIFY(QTest::qWaitFor([&] { return emissions.Count(Core::Vendor::Ended) == 3; }, 3000));
}

void VlcWrapperTest::equalizerMatchesLibVlc_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("amplifier");
    QTest::addColumn<QVector<double>>("bands");

    // Some bands of the presets hold this tiny value in place of 0; the tolerance of the
    // comparison covers the difference.
    const double zero = -1.11022e-15;
    QTest::newRow("flat") << 0 << "Flat" << 12.0 << QVector<double>(10, 0.0);
    QTest::newRow("classical") << 1 << "Classical" << 12.0
                               << QVector<double>{zero, zero, zero, zero, zero, zero, -7.2, -7.2, -7.2, -9.6};
    QTest::newRow("full bass") << 4 << "Full bass" << 5.0
                               << QVector<double>{-8, 9.6, 9.6, 5.6, 1.6, -4, -8, -10.4, -11.2, -11.2};
    QTest::newRow("headphones") << 7 << "Headphones" << 4.0
                                << QVector<double>{4.8, 11.2, 5.6, -3.2, -2.4, 1.6, 4.8, 9.6, 12.8, 14.4};
    // Index 17 is the last of the 18 presets and 0 the first, so a list that is shifted or cut
    // short would show.
    QTest::newRow("techno") << 17 << "Techno" << 5.0
                            << QVector<double>{8, 5.6, zero, -5.6, -4.8, zero, 8, 9.6, 9.6, 8.8};
}

void VlcWrapperTest::equalizerMatchesLibVlc()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(double, amplifier);
    QFETCH(QVector<double>, bands);

    // Position in the list is the band's index: 1000 Hz is band 5, the one equalizerShapesTheSound
    // cuts for its 1 kHz tone.
    const std::vector<double> frequencies{31.25, 62.5, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    QCOMPARE(VlcWrapper::GetEqualizerBandCount(), 10u);
    for (unsigned band = 0; band < 10; ++band)
        QCOMPARE(VlcWrapper::GetEqualizerBandFrequency(band), frequencies[band]);
    QCOMPARE(VlcWrapper::GetMinBandValue(), -20.0);
    QCOMPARE(VlcWrapper::GetMaxBandValue(), 20.0);
    QCOMPARE(VlcWrapper::GetMinAmplifierValue(), -20.0);
    QCOMPARE(VlcWrapper::GetMaxAmplifierValue(), 20.0);

    const auto presets = VlcWrapper::GetPresets();
    QCOMPARE(presets.size(), size_t(18));
    const auto& preset = presets[static_cast<size_t>(index)];
    QCOMPARE(QString::fromStdString(preset.name), name);
    // libVLC hands these values out as float, so -7.2 comes back slightly off as a double; 1e-5 is
    // wide enough for that and far below any real difference.
    QVERIFY(qAbs(preset.amplifier - amplifier) < 1e-5);
    QCOMPARE(preset.bands.size(), size_t(10));
    for (int band = 0; band < 10; ++band)
        QVERIFY2(qAbs(preset.bands[static_cast<size_t>(band)] - bands[band]) < 1e-5,
                 qPrintable(QString("band %1").arg(band)));
}

// Each row is compared with amplifier 5.0 and bands 1.0 and -2.0. A difference of about 0.1 still
// counts as equal, while a different number of bands does not, even when the shared ones agree.
void VlcWrapperTest::presetEquality_data()
{
    QTest::addColumn<double>("amplifier");
    QTest::addColumn<std::vector<double>>("bands");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same") << 5.0 << std::vector<double>{1.0, -2.0} << true;
    QTest::newRow("amplifier 0.1 off") << 5.1 << std::vector<double>{1.0, -2.0} << true;
    QTest::newRow("amplifier 0.11 off") << 5.11 << std::vector<double>{1.0, -2.0} << false;
    QTest::newRow("band 0.09 off") << 5.0 << std::vector<double>{1.0, -2.09} << true;
    QTest::newRow("band 0.11 off") << 5.0 << std::vector<double>{0.89, -2.0} << false;
    QTest::newRow("fewer bands") << 5.0 << std::vector<double>{1.0} << false;
    QTest::newRow("more bands") << 5.0 << std::vector<double>{1.0, -2.0, 0.0} << false;
}

void VlcWrapperTest::presetEquality()
{
    QFETCH(double, amplifier);
    QFETCH(std::vector<double>, bands);
    QFETCH(bool, equal);
    const Core::Vendor::AudioPreset preset("Test", 5.0, {1.0, -2.0});
    QCOMPARE(preset.Equal(amplifier, bands), equal);

    // Without bands the amplifier alone decides.
    const Core::Vendor::AudioPreset empty("Empty", 5.0, {});
    QVERIFY(empty.Equal(5.0, {}));
    QVERIFY(!empty.Equal(6.0, {}));
}

void VlcWrapperTest::equalizerShapesTheSound_data()
{
    QTest::addColumn<bool>("useEqualizer");
    QTest::addColumn<double>("amplifier");
    QTest::addColumn<int>("cutBand");
    QTest::addColumn<double>("minimumLevel");
    QTest::addColumn<double>("maximumLevel");

    // libVLC's equalizer keeps the level with a preamplification of 12 dB (its "Flat" preset).
    const double full = kToneLevel;
    QTest::newRow("no equalizer") << false << 0.0 << -1 << 0.8 * full << 1.2 * full;
    QTest::newRow("flat") << true << 12.0 << -1 << 0.8 * full << 1.2 * full;
    // The tone lies in band 5, and 20 dB less would leave about a tenth of it; the limit of 0.3
    // allows for overlap with the bands beside it.
    QTest::newRow("1 kHz band cut") << true << 12.0 << 5 << 0.0 << 0.3 * full;
    // The counterpart: cutting a band far from the tone must leave its level alone, which shows
    // that the index reaches the right band.
    QTest::newRow("31 Hz band cut") << true << 12.0 << 0 << 0.8 * full << 1.2 * full;
    // 12 dB less is a factor of about 0.25, in the middle of the 0.2 to 0.3 allowed.
    QTest::newRow("12 dB less") << true << 0.0 << -1 << 0.2 * full << 0.3 * full;
}

void VlcWrapperTest::equalizerShapesTheSound()
{
    QFETCH(bool, useEqualizer);
    QFETCH(double, amplifier);
    QFETCH(int, cutBand);
    QFETCH(double, minimumLevel);
    QFETCH(double, maximumLevel);

    // Declared before the wrapper, so it is destroyed after it and the sink exists as long as the
    // player does.
    PrivateSink sink;
    QVERIFY(sink.IsLoaded());
    VlcWrapper wrapper;
    Emissions emissions(wrapper);
    wrapper.SetAudioOutput(sink.Name().toUtf8().constData());
    wrapper.SetMedia(FileUrl(tone1kHz));
    wrapper.Play();
    // Applied right after Play, as at every track start.
    if (useEqualizer) {
        // Ten bands at 0; one of them goes to -20, the lowest value the wrapper offers.
        std::vector<double> bands(VlcWrapper::GetEqualizerBandCount(), 0.0);
        if (cutBand >= 0)
            bands[static_cast<size_t>(cutBand)] = -20.0;
        wrapper.SetAmplifier(amplifier);
        wrapper.SetEqualizerBands(bands);
    } else {
        wrapper.RemoveEqualizer();
    }
    QVERIFY(emissions.WaitFor(Core::Vendor::Playing));
    QVERIFY(sink.WaitForSound());
    const double level = Level(sink);
    // If too little was recorded, level is NaN, both comparisons are false and the row fails.
    QVERIFY2(level >= minimumLevel && level <= maximumLevel, qPrintable(QString("level %1").arg(level)));
    wrapper.Stop();
}

void VlcWrapperTest::volumeAndMuteTakeEffect()
{
    PrivateSink sink;
    QVERIFY(sink.IsLoaded());
    VlcWrapper wrapper;
    Emissions emissions(wrapper);
    wrapper.SetAudioOutput(sink.Name().toUtf8().constData());
    wrapper.SetMedia(FileUrl(tone1kHz));
    wrapper.Play();
    QVERIFY(emissions.WaitFor(Core::Vendor::Playing));
    QVERIFY(sink.WaitForSound());

    // The sound server reports a new volume back asynchronously.
    wrapper.SetVolume(100);
    QTRY_COMPARE(wrapper.Volume(), 100);
    // The level at volume 100 is the measure for the next step, so it is first checked against the
    // tone itself.
    const double full = Level(sink);
    QVERIFY2(full > 0.8 * kToneLevel, qPrintable(QString("level %1").arg(full)));

    wrapper.SetVolume(40);
    QTRY_COMPARE(wrapper.Volume(), 40);
    const double lower = Level(sink);
    // The lower limit tells a quieter sound from none, the upper one asks for a clear drop; how
    // volume maps to level is left open.
    QVERIFY2(lower > 0.001 && lower < 0.6 * full,
             qPrintable(QString("lower %1 full %2").arg(lower).arg(full)));

    wrapper.SetMute(true);
    QVERIFY(Level(sink) < 0.001);
    // Muting must leave the volume setting alone, so that unmuting brings back the earlier level.
    QCOMPARE(wrapper.Volume(), 40);

    wrapper.SetMute(false);
    const double unmuted = Level(sink);
    QVERIFY2(qAbs(unmuted - lower) < 0.2 * lower,
             qPrintable(QString("unmuted %1 before %2").arg(unmuted).arg(lower)));
    wrapper.Stop();
}

void VlcWrapperTest::devicesIncludeTheSessionSinks()
{
    VlcWrapper wrapper;
    // Expects sinkA and sinkB to exist in the session. No output was chosen for this wrapper, so
    // no entry may be marked as current.
    const auto devices = wrapper.GetAudioDevices();
    QStringList ids;
    for (const auto& device : devices) {
        ids << QString::fromStdString(device.device);
        QVERIFY(!device.description.empty());
        QVERIFY(!device.current);
    }
    // Every sink is offered, the first one of libVLC's list included.
    QVERIFY2(ids.contains("sinkA") && ids.contains("sinkB"), qPrintable(ids.join(", ")));
}

void VlcWrapperTest::chosenDeviceReceivesTheSound()
{
    PrivateSink chosen;
    PrivateSink other;
    QVERIFY(chosen.IsLoaded() && other.IsLoaded());
    const std::string device = chosen.Name().toStdString();

    VlcWrapper wrapper;
    // A new sink may take a moment to get into libVLC's list, so the list is asked for again until
    // the name is there or 3 s are over.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const auto& entry : wrapper.GetAudioDevices())
                if (entry.device == device)
                    return true;
            return false;
        }(),
        3000);
    Emissions emissions(wrapper);
    // The same wrapper plays two media, as a track list does; the device holds for both.
    for (const QString& media : {tone3s, tone1kHz}) {
        // Without this the Playing of the first media would satisfy the wait for the second.
        emissions.Clear();
        wrapper.SetAudioOutput(device.c_str());
        wrapper.SetMedia(FileUrl(media));
        wrapper.Play();
        QVERIFY(emissions.WaitFor(Core::Vendor::Playing));
        QVERIFY(chosen.WaitForSound());
        const double chosenLevel = Level(chosen);
        // Recorded while the tone still plays: the second of settling and the two half-second
        // recordings fit into the 3 s tone, so silence here is not just its end.
        const double otherLevel = PrivateSink::Rms(other.Record(500));
        QVERIFY2(chosenLevel > 0.8 * kToneLevel, qPrintable(QString("chosen %1").arg(chosenLevel)));
        QVERIFY2(otherLevel < 0.001, qPrintable(QString("other %1").arg(otherLevel)));
        // Paused and not stopped, so the second media is given to a paused player.
        wrapper.Pause();
    }
    wrapper.Stop();
}

void VlcWrapperTest::chosenDeviceIsTakenWhenItAppears()
{
    PrivateSink chosen;
    QVERIFY(chosen.IsLoaded());
    // The sink is gone before the wrapper hears its name, so the output is chosen while it does
    // not exist.
    chosen.Unplug();
    VlcWrapper wrapper;
    Emissions emissions(wrapper);
    wrapper.SetAudioOutput(chosen.Name().toUtf8().constData());
    wrapper.SetMedia(FileUrl(tone1kHz));
    wrapper.Play();
    QVERIFY(emissions.WaitFor(Core::Vendor::Playing));
    // From here the test calls nothing on the wrapper: the sound has to move to the sink by
    // itself.
    QVERIFY(chosen.PlugIn());
    QVERIFY(chosen.WaitForSound(3000));
    wrapper.Stop();
}

void VlcWrapperTest::soundComesBackWithTheSoundServer_data()
{
    QTest::addColumn<int>("awayMs");
    QTest::newRow("restarted") << 1000;
    // The waits between the outputs made anew reach their limit, and the output is not tried at
    // every poll.
    QTest::newRow("away for a while") << 20000;
}

// The server ends while a media plays and a new one starts with the same sinks: the media goes
// on there (where it was, not from its start), and so does the next one. Meanwhile an output is
// made anew at once, then after 2, 4 and every 6 s, and the loss and the return are each said once.
void VlcWrapperTest::soundComesBackWithTheSoundServer()
{
    QFETCH(int, awayMs);
    const QString lost = "Вывод звука не работает (звуковой сервер перезапущен или устройство отключено), "
                         "он создаётся заново";
    const QString restored = "Вывод звука восстановлен";
    // The messages are counted below, so entries of earlier tests have to go first.
    TestSupport::ClearLog();
    PrivateSink sink;
    QVERIFY(sink.IsLoaded());
    VlcWrapper wrapper;
    Emissions emissions(wrapper);
    wrapper.SetAudioOutput(sink.Name().toUtf8().constData());
    wrapper.SetMedia(FileUrl(tone1kHz));
    wrapper.Play();
    QVERIFY(emissions.WaitFor(Core::Vendor::Playing));
    QVERIFY(sink.WaitForSound());
    // Lets the position get well away from 0, so that a media started over would show in the
    // comparison with before.
    QTest::qWait(3000);

    // Begun once the media is open, so only players made anew are counted.
    FileOpens opens(tone1kHz);
    QVERIFY(opens.IsWatching());
    // Taken before and after Stop, since the first new player may be made while Stop is still
    // running: it is checked against stopping as the earliest moment and timed from stopped.
    const qint64 stopping = opens.clock.elapsed();
    QVERIFY(SoundServer::Stop());
    const qint64 stopped = opens.clock.elapsed();
    sink.LostWithTheServer();
    QTest::qWait(awayMs);
    const int64_t before = wrapper.PositionMs();
    // The return must not be announced while there is no server to return to.
    QVERIFY(!TestSupport::LogEntries().contains(restored));
    QVERIFY(SoundServer::Start());
    QVERIFY(sink.PlugIn());
    QVERIFY2(sink.WaitForSound(10000), "nothing heard within 10 s of the server's return");
    // A copy, so opens that come later do not enter the checks of the waits.
    const QVector<qint64> tries = opens.times;
    // A player made anew tells 0 until it has opened the media.
    QTRY_VERIFY(wrapper.PositionMs() > 0);
    QVERIFY2(wrapper.PositionMs() >= before,
             qPrintable(QString("at %1 ms, %2 ms before").arg(wrapper.PositionMs()).arg(before)));
    // The listener must not take the loss of the server for the end of the media, or a track list
    // would move on.
    QVERIFY(!emissions.Has(Core::Vendor::Ended));

    // Each output made anew opened the media, the last one on the new server. Loosely: a busy
    // machine makes a player late, never early.
    QString times;
    for (const qint64 at : tries)
        times += QString(" %1").arg(at - stopped);
    QVERIFY2(tries.size() >= 2 && tries.first() >= stopping && tries.first() - stopped < 3000,
             qPrintable("outputs made at (ms after the server ended):" + times));
    for (int i = 1; i < tries.size(); ++i) {
        // Doubles from 2000 up to the limit: 2000, 4000, then 8000 cut to 6000. With the server
        // away for 20 s the outputs come at about 0, 2, 6, 12 and 18 s, and one more after its
        // return.
        const qint64 wait = std::min<qint64>(2000 << (i - 1), 6000);
        const qint64 waited = tries[i] - tries[i - 1];
        // For a wait of 4000 ms this accepts anything between 3500 and 7000.
        QVERIFY2(waited > wait - 500 && waited < wait + 3000,
                 qPrintable(QString("wait %1 of %2 ms; outputs made at (ms after the server ended):%3")
                                .arg(i).arg(wait).arg(times)));
    }
    QTRY_COMPARE(TestSupport::LogEntries().count(restored), 1);

    emissions.Clear();
    // The output is not chosen again: the earlier choice has to hold for the next media on the new
    // server.
    wrapper.SetMedia(FileUrl(tone3s));
    wrapper.Play();
    QVERIFY(emissions.WaitFor(Core::Vendor::Playing));
    QVERIFY(sink.WaitForSound());
    wrapper.Stop();
    const QStringList log = TestSupport::LogEntries();
    // Counted again after the second media, which must not have announced another loss or return.
    QCOMPARE(log.count(lost), 1);
    QCOMPARE(log.count(restored), 1);
    QVERIFY(log.indexOf(lost) < log.indexOf(restored));
}

// Nothing was heard of a media that played while no sound server was there: it did not play.
void VlcWrapperTest::mediaWithoutAnyOutputNeverPlays()
{
    VlcWrapper wrapper;
    Emissions emissions(wrapper);
    // Stopped before SetMedia, so this media has no output from its beginning.
    QVERIFY(SoundServer::Stop());
    wrapper.SetMedia(FileUrl(tone3s));
    wrapper.Play();
    const bool over = QTest::qWaitFor(
        [&] { return emissions.Has(Core::Vendor::Ended) || emissions.Has(Core::Vendor::Error); },
        15000);
    // Started again before the result is checked, because a failing check leaves the method and
    // later tests need the server.
    QVERIFY(SoundServer::Start());
    QVERIFY(over);
    QVERIFY(!emissions.Has(Core::Vendor::Playing));
}

void VlcWrapperTest::videoCoversTheWidget_data()
{
    QTest::addColumn<bool>("slowMachine");
    QTest::newRow("as it comes") << false;
    // libVLC opens the video output well after it reports playing.
    QTest::newRow("slow machine") << true;
}

void VlcWrapperTest::videoCoversTheWidget()
{
    QFETCH(bool, slowMachine);
    const QString clip = ToneFiles::VideoClip(mediaDir, "cover.mp4", 10.0);
    QVERIFY(!clip.isEmpty());
    QWidget widget;
    // Much wider in shape than the clip. At 1.5 its 240 rows become 360, of which the widget shows
    // 180; 90 are cut off above and below, which is 60 rows of the clip on each side.
    widget.setGeometry(400, 100, 480, 180);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    VlcWrapper wrapper;
    Emissions emissions(wrapper);
    wrapper.SetVideoOutput(&widget);
    wrapper.SetMedia(FileUrl(clip));
    // Stays empty in the first row. In the second the load lasts to the end of the method, so it
    // covers the opening of the video output as well.
    std::optional<BusyProcessor> busy;
    if (slowMachine) {
        busy.emplace(4);
        QVERIFY(busy->IsPinned());
    }
    wrapper.Play();
    QVERIFY(emissions.WaitFor(Core::Vendor::Playing, 30000));

    // Scaled by 1.5 to cover the width, the picture shows only its middle rows 60-179: all red.
    // Fitted into the widget or shown unscaled, it would leave black side bars and show the bands.
    QImage shot;
    // The macro evaluates the lambda anew at each turn, so each try looks at a fresh screenshot;
    // one sample that is not red sends it round again.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            shot = Screenshot(widget);
            for (const QPoint& point : Samples(shot))
                if (!IsColor(shot.pixelColor(point), Qt::red))
                    return false;
            return true;
        }(),
        kPictureTimeoutMs);
    wrapper.Stop();
}

void VlcWrapperTest::resumedVideoIsScaledAgain()
{
    const QString clip = ToneFiles::VideoClip(mediaDir, "resume.mp4", 10.0);
    QVERIFY(!clip.isEmpty());
    QWidget widget;
    widget.setGeometry(400, 100, 480, 180);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    VlcWrapper wrapper;
    Emissions emissions(wrapper);
    wrapper.SetVideoOutput(&widget);
    wrapper.SetMedia(FileUrl(clip));
    wrapper.Play();
    QVERIFY(emissions.WaitFor(Core::Vendor::Playing));
    QTest::qWait(500);
    wrapper.Pause();
    QVERIFY(emissions.WaitFor(Core::Vendor::Paused));

    // Resized while paused, from wide to tall, so the scale of the first start no longer covers
    // the widget and has to be worked out again on resuming.
    widget.resize(200, 400);
    // Drops the Playing from before the pause, which would otherwise end the next wait at once.
    emissions.Clear();
    wrapper.Play();
    QVERIFY(emissions.WaitFor(Core::Vendor::Playing));

    // Scaled by 400/240 to cover the height, the whole picture height shows: blue, red, green,
    // with no black band above or below.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // With 400/240 the points at y 3, 200 and 396 fall on rows 1.8, 120 and 237.6 of the
            // clip, one in each band. The points at x 3 and 196 rule out black bars at the sides.
            const QImage shot = Screenshot(widget);
            return IsColor(shot.pixelColor(100, 3), Qt::blue)
                && IsColor(shot.pixelColor(100, 200), Qt::red)
                && IsColor(shot.pixelColor(100, 396), Qt::darkGreen)
                && IsColor(shot.pixelColor(3, 200), Qt::red)
                && IsColor(shot.pixelColor(196, 200), Qt::red);
        }(),
        kPictureTimeoutMs);
    wrapper.Stop();
}

void VlcWrapperTest::detachedVideoStaysOffScreen()
{
    const QString clip = ToneFiles::VideoClip(mediaDir, "detached.mp4", 10.0);
    QVERIFY(!clip.isEmpty());
    QWidget widget;
    // The widget begins at x 400, to the right of the corner area checked below, so the two grabs
    // do not overlap.
    widget.setGeometry(400, 100, 480, 180);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    VlcWrapper wrapper;
    Emissions emissions(wrapper);
    // Attached first and then detached: the wrapper has to give up a window it already had, not
    // merely start without one.
    wrapper.SetVideoOutput(&widget);
    wrapper.SetVideoOutput(nullptr);
    wrapper.SetMedia(FileUrl(clip));
    wrapper.Play();
    QVERIFY(emissions.WaitFor(Core::Vendor::Playing));
    // Gives a video window time to open; right after Playing its absence would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(wrapper.PositionMs() > 800, 3000);

    // libVLC puts a window of its own at the top left corner, at the picture's size.
    const QImage corner = widget.screen()
                              ->grabWindow(0, 0, 0, ToneFiles::kClipWidth, ToneFiles::kClipHeight)
                              .toImage();
    // All three bands have to match for the corner to count as the clip, so a desktop that happens
    // to have one of the colours there does not fail the test.
    QVERIFY(!(IsColor(corner.pixelColor(160, 25), Qt::blue)
              && IsColor(corner.pixelColor(160, 120), Qt::red)
              && IsColor(corner.pixelColor(160, 215), Qt::darkGreen)));
    const QImage shot = Screenshot(widget);
    // The middle of the widget, which is red whenever the clip is shown in it, as the last check
    // of this test relies on.
    QVERIFY(!IsColor(shot.pixelColor(240, 90), Qt::red));

    // Attached again, the next start shows the video in the widget.
    wrapper.Stop();
    wrapper.SetVideoOutput(&widget);
    wrapper.Play();
    QTRY_VERIFY_WITH_TIMEOUT(IsColor(Screenshot(widget).pixelColor(240, 90), Qt::red), kPictureTimeoutMs);
    wrapper.Stop();
}

// Creates the application object before the test object, since the widgets, timers and the socket
// notifier used above need one.
QTEST_MAIN(VlcWrapperTest)
#include "VlcWrapperTest.moc"
