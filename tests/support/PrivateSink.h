#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QVector>

namespace TestSupport {

// A PulseAudio null sink of one test, loaded into the session's sound server on construction
// and unloaded on destruction. Tests of the session run in parallel and share sinkA and sinkB;
// what a test records from its own sink was played by that test alone.
class PrivateSink {
public:
    PrivateSink();
    ~PrivateSink();
    PrivateSink(const PrivateSink&) = delete;
    PrivateSink& operator=(const PrivateSink&) = delete;

    bool IsLoaded() const;
    // The sink goes as unplugged speakers go, and comes back under its name (also into a sound
    // server started anew); recording goes on from then.
    void Unplug();
    bool PlugIn();
    // The sound server ended, and the sink with it: nothing is left to unload.
    void LostWithTheServer();
    // The sink's name, which libVLC lists as the device id and as its description.
    QString Name() const;

    // What reaches the sink during the next `milliseconds` (the event loop runs meanwhile),
    // as mono 16-bit samples at kSampleRate; nothing while no stream plays into the sink.
    QVector<qint16> Record(int milliseconds);

    // Waits until anything but silence reaches the sink. libVLC starts the sound about a
    // second after it reports Playing (it fills its file cache first).
    bool WaitForSound(int timeoutMs = 5000);

    // Root mean square of the samples relative to full scale (0 for silence, 0.707 for a full sine).
    static double Rms(const QVector<qint16>& samples);

    static constexpr int kSampleRate = 16000;

private:
    void Load();

    QString name;
    QString moduleIndex;
    // Listens from the start: a null sink hands its monitor sound in blocks as long as the
    // latency its clients ask for, which is short only while this recorder is connected.
    QProcess recorder;
    QByteArray received;
};

// Until libVLC lists the sink, which it learns of from the sound server a moment after it was
// loaded; false after a time-out.
bool WaitUntilListed(const PrivateSink& sink);

} // namespace TestSupport
