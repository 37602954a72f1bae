/*
 * Puts test media where the program looks for it and selects the sound output that plays it. Both
 * writers take their path from FileInItsFolder(), which asks the program's own ContentFilesHelper,
 * so the folder layout is not repeated here. They create the folder before writing and report
 * failure through their result.
 */
#include "support/EngineMedia.h"

#include "core/content_playing/ContentFilesHelper.h"
#include "core/data_types/Track.h"
#include "core/settings/Settings.h"
#include "support/ToneFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

namespace TestSupport {

namespace {

QFileInfo FileInItsFolder(Core::DataTypes::Playback::ContentType kind, const QString& fileName)
{
    Core::DataTypes::Playback::Track track;
    track.content_type = kind;
    track.path = fileName.toStdString();
    return QFileInfo(QString::fromStdString(Core::ContentPlaying::ContentFilesHelper::FilenameForTrack(track)));
}

} // namespace

bool WriteMediaFile(Core::DataTypes::Playback::ContentType kind, const QString& fileName, double seconds,
                    int frequencyHz)
{
    const QFileInfo file = FileInItsFolder(kind, fileName);
    if (!QDir().mkpath(file.absolutePath()))
        return false;
    if (kind == Core::DataTypes::Playback::Photo) {
        QImage picture(64, 48, QImage::Format_RGB32);
        // A hue must stay below 360, so the frequency wraps: 440 gives hue 80. The length is not
        // used for a picture.
        picture.fill(QColor::fromHsv(frequencyHz % 360, 255, 255));
        return picture.save(file.absoluteFilePath());
    }
    const QString made = fileName.endsWith(".mp4") ? ToneFiles::VideoClip(file.absolutePath(), fileName, seconds)
                                                   : ToneFiles::Tone(file.absolutePath(), fileName, seconds, frequencyHz);
    return !made.isEmpty();
}

bool WriteUnplayableFile(Core::DataTypes::Playback::ContentType kind, const QString& fileName)
{
    const QFileInfo info = FileInItsFolder(kind, fileName);
    QFile file(info.absoluteFilePath());
    // The folder comes first, since QFile::open creates none. Comparing the count also catches a
    // short write.
    return QDir().mkpath(info.absolutePath()) && file.open(QIODevice::WriteOnly)
        && file.write(QByteArray(20000, '\x5a')) == 20000;
}

bool UseAudioOutput(const QString& sinkName)
{
    const std::string device = sinkName.toStdString();
    return QTest::qWaitFor(
        [&] {
            // Set anew at each poll and then read back: only an output listed as current proves
            // that the choice took hold.
            Core::Settings::SetCurrentAudioOutput({device, std::string(), false});
            for (const auto& output : Core::Settings::GetAudioOutputs()) {
                if (output.current)
                    return output.device == device;
            }
            return false;
        },
        5000);
}

} // namespace TestSupport
