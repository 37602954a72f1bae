/*
 * Prepares a private sink for recording what the engine plays, in three steps that depend on each
 * other: the sink is loaded, stored as the audio output, and warmed up with a tone. Recording and
 * waiting are then left to the sink.
 */
#include "support/EngineSound.h"

#include "core/settings/Settings.h"
#include "core/vendor/VlcWrapper.h"
#include "support/ToneFiles.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace TestSupport {

namespace {

bool ChooseOutput(const QString& name)
{
    // libVLC learns of a new sink from the sound server shortly after it was loaded.
    return QTest::qWaitFor(
        [&] {
            for (const Core::Vendor::AudioOutput& output : Core::Settings::GetAudioOutputs()) {
                if (output.device == name.toStdString()) {
                    Core::Settings::SetCurrentAudioOutput(output);
                    return true;
                }
            }
            return false;
        },
        5000);
}

bool PlayWarmUpTone()
{
    // Declared before the player and so destroyed after it: the tone file outlasts its use.
    QTemporaryDir dir;
    const QString tone = ToneFiles::Tone(dir.path(), "warm-up.wav", 0.3);
    if (tone.isEmpty())
        return false;
    Core::Vendor::VlcWrapper player(nullptr);
    Core::Settings::SetAudioOutputToPlayer(&player);
    player.SetMedia(QUrl::fromLocalFile(tone));
    player.Play();
    const bool ended = QTest::qWaitFor(
        [&] { return player.GetStatus() == Core::Vendor::VlcStatus::Ended; }, 5000);
    player.Stop();
    return ended;
}

} // namespace

EngineSound::EngineSound()
{
    // The order matters, and the first failure ends it: the warm-up player takes the output stored
    // by ChooseOutput().
    ready = sink.IsLoaded() && ChooseOutput(sink.Name()) && PlayWarmUpTone();
}

bool EngineSound::IsReady() const
{
    return ready;
}

QString EngineSound::SinkName() const
{
    return sink.Name();
}

QVector<qint16> EngineSound::Record(int milliseconds)
{
    return sink.Record(milliseconds);
}

bool EngineSound::WaitForSound(int timeoutMs)
{
    return sink.WaitForSound(timeoutMs);
}

bool EngineSound::WaitForSilence(int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    // The time limit is checked only after a piece with sound, so a wait can overrun it by about
    // one 300 ms recording, and a silent piece still counts as success.
    while (PrivateSink::Rms(sink.Record(300)) > 1e-4) {
        if (waited.elapsed() > timeoutMs)
            return false;
    }
    return true;
}

int EngineSound::SampleRate()
{
    return PrivateSink::kSampleRate;
}

} // namespace TestSupport
