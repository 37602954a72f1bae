/*
 * Loads a null sink through pactl, runs parec on its monitor and gathers the raw bytes in one
 * buffer, which Record cuts into samples. An empty module index means that no sink is loaded;
 * loading, unloading and the lost-server path all keep to that. Bytes come in through the
 * recorder's signal, so the buffer fills while an event loop runs, and Record sees to that by
 * waiting.
 */
#include "support/PrivateSink.h"

#include "core/settings/Settings.h"
#include "support/Pactl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cmath>
#include <cstring>

namespace TestSupport {

PrivateSink::PrivateSink()
{
    // Process id and running number: the second sink of process 4711 is test4711_2, so parallel
    // test programs and several sinks in one of them keep apart.
    static int count = 0;
    name = QStringLiteral("test%1_%2").arg(QCoreApplication::applicationPid()).arg(++count);
    QObject::connect(&recorder, &QProcess::readyReadStandardOutput,
                     [this] { received += recorder.readAllStandardOutput(); });
    recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Load();
}

void PrivateSink::Load()
{
    // A rewind of a null sink (libVLC causes them) cuts holes into what its monitor records.
    // Named in its description too, so that a list of devices tells the sinks apart.
    moduleIndex = Pactl({"load-module", "module-null-sink", "sink_name=" + name,
                         "sink_properties=device.description=" + name, "norewinds=1"});
    if (!IsLoaded())
        return;
    recorder.start(QStringLiteral("parec"),
                   {"--device=" + name + ".monitor", "--raw", "--format=s16le", "--channels=1",
                    QStringLiteral("--rate=%1").arg(kSampleRate), "--latency-msec=100"});
    recorder.waitForStarted();
}

PrivateSink::~PrivateSink()
{
    // The connected lambda writes to received, which is destroyed before recorder, so no output
    // may be delivered from here on.
    recorder.disconnect();
    Unplug();
}

void PrivateSink::Unplug()
{
    recorder.kill();
    recorder.waitForFinished(5000);
    if (IsLoaded())
        Pactl({"unload-module", moduleIndex});
    moduleIndex.clear();
}

void PrivateSink::LostWithTheServer()
{
    // Cleared first, so that Unplug only stops the recorder and sends no unload for a module that
    // is gone.
    moduleIndex.clear();
    Unplug();
}

bool PrivateSink::PlugIn()
{
    if (!IsLoaded())
        Load();
    return IsLoaded();
}

bool PrivateSink::IsLoaded() const
{
    return !moduleIndex.isEmpty();
}

QString PrivateSink::Name() const
{
    return name;
}

QVector<qint16> PrivateSink::Record(int milliseconds)
{
    // What came before is dropped; an odd last byte is the first half of a sample and stays.
    received = received.right(received.size() % 2);
    QTest::qWait(milliseconds);
    QVector<qint16> samples(received.size() / 2);
    memcpy(samples.data(), received.constData(), static_cast<size_t>(samples.size()) * 2);
    // 3201 bytes give 1600 samples and leave 1 byte for the next call.
    received = received.right(received.size() % 2);
    return samples;
}

bool PrivateSink::WaitForSound(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Listens in slices of 100 ms, so it can overrun the time-out by about one slice.
    while (clock.elapsed() < timeoutMs)
        if (Rms(Record(100)) > 0.001)
            return true;
    return false;
}

double PrivateSink::Rms(const QVector<qint16>& samples)
{
    if (samples.isEmpty())
        return 0.0;
    double sum = 0.0;
    for (qint16 sample : samples)
        sum += static_cast<double>(sample) * sample;
    // A constant level of 16384 gives 16384 / 32768 = 0.5.
    return std::sqrt(sum / samples.size()) / 32768.0;
}

bool WaitUntilListed(const PrivateSink& sink)
{
    return QTest::qWaitFor(
        [&] {
            for (const auto& device : Core::Settings::GetAudioOutputs()) {
                if (device.device == sink.Name().toStdString())
                    return true;
            }
            return false;
        },
        3000);
}

} // namespace TestSupport
