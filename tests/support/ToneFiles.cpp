/*
 * Makes test media by describing the sound or picture as an ffmpeg lavfi source and letting ffmpeg
 * encode it. Each maker returns the path of the finished file, or an empty string when ffmpeg
 * fails, so callers can check the path alone.
 */
#include "support/ToneFiles.h"

#include <QDir>
#include <QProcess>

namespace TestSupport {

namespace {

QString RunFfmpeg(const QString& path, const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -y overwrites an existing file, and -nostdin keeps ffmpeg from reading the test's input. The
    // path goes last because ffmpeg applies output options to the file that follows them.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-nostdin", "-v", "error", "-y"} + arguments + QStringList{path});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit
        || ffmpeg.exitCode() != 0)
        return QString();
    return path;
}

QString Sine(double seconds, int frequencyHz)
{
    return QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=44100")
        .arg(frequencyHz)
        .arg(seconds);
}

} // namespace

QString ToneFiles::Tone(const QString& dir, const QString& fileName, double seconds,
                        int frequencyHz)
{
    QStringList arguments{"-f", "lavfi", "-i", Sine(seconds, frequencyHz), "-ac", "2"};
    if (fileName.endsWith(QLatin1String(".mp3")))
        arguments << "-b:a" << "128k";
    return RunFfmpeg(QDir(dir).filePath(fileName), arguments);
}

QString ToneFiles::MarkedTone(const QString& dir, const QString& fileName, double seconds,
                              int frequencyHz)
{
    // not(between(...)) is 0 inside the mark and 1 elsewhere, which silences the tone there; this
    // is the notch that ToneAnalysis::NotchCentre looks for. The commas inside between() are
    // escaped, since a bare comma separates filters.
    const QString tone =
        QStringLiteral("aevalsrc=exprs=0.5*sin(2*PI*%1*t)*not(between(t\\,%2\\,%3)):"
                       "sample_rate=44100:duration=%4")
            .arg(frequencyHz)
            .arg(kMarkStart)
            .arg(kMarkStart + kMarkSeconds)
            .arg(seconds);
    return RunFfmpeg(QDir(dir).filePath(fileName), {"-f", "lavfi", "-i", tone, "-ac", "2"});
}

QString ToneFiles::VideoClip(const QString& dir, const QString& fileName, double seconds)
{
    const QString frame = QStringLiteral("color=c=red:s=%1x%2:r=25:d=%3")
                              .arg(kClipWidth)
                              .arg(kClipHeight)
                              .arg(seconds);
    // arg() replaces each occurrence of a number, so both boxes share width %1 and height %2. %3
    // is the top of the lower band: a height of 100 with bands of 20 would put it at 80.
    const QString bands =
        QStringLiteral("drawbox=x=0:y=0:w=%1:h=%2:color=blue:t=fill,"
                       "drawbox=x=0:y=%3:w=%1:h=%2:color=green:t=fill")
            .arg(kClipWidth)
            .arg(kClipBandHeight)
            .arg(kClipHeight - kClipBandHeight);
    // -shortest ends the clip with the shorter of picture and sound.
    return RunFfmpeg(QDir(dir).filePath(fileName),
                     {"-f", "lavfi", "-i", frame, "-f", "lavfi", "-i", Sine(seconds, 440), "-vf",
                      bands, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

} // namespace TestSupport
