#include "support/EngineMedia.h"

#include "core/content_playing/ContentFilesHelper.h"
#include "core/data_types/Track.h"
#include "core/settings/Settings.h"
#include "support/ToneFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>

namespace TestSupport {

bool WriteMediaFile(Core::DataTypes::Playback::ContentType kind, const QString& fileName, double seconds,
                    int frequencyHz)
{
    Core::DataTypes::Playback::Track track;
    track.content_type = kind;
    track.path = fileName.toStdString();
    const QFileInfo file(QString::fromStdString(Core::ContentPlaying::ContentFilesHelper::FilenameForTrack(track)));
    if (!QDir().mkpath(file.absolutePath()))
        return false;
    if (kind == Core::DataTypes::Playback::Photo) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(frequencyHz % 360, 255, 255));
        return picture.save(file.absoluteFilePath());
    }
    const QString made = fileName.endsWith(".mp4") ? ToneFiles::VideoClip(file.absolutePath(), fileName, seconds)
                                                   : ToneFiles::Tone(file.absolutePath(), fileName, seconds, frequencyHz);
    return !made.isEmpty();
}

bool UseAudioOutput(const QString& sinkName)
{
    const std::string device = sinkName.toStdString();
    return QTest::qWaitFor(
        [&] {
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
