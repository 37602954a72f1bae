#pragma once

#include "support/PrivateSink.h"

#include <QVector>

namespace TestSupport {

// The sound of a test that plays through the engine: a private sink, stored as the player's
// audio output, which every media player of the engine then plays into. libVLC garbles the
// start of the first stream a process plays, and a fresh sink hands on nothing before its first
// stream, so a short tone is played to its end first; from then on the recording runs in real
// time, silence included.
class EngineSound {
public:
    EngineSound();

    bool IsReady() const;
    // The device id of the sink, for a test that sets the audio output again.
    QString SinkName() const;
    QVector<qint16> Record(int milliseconds);
    bool WaitForSound(int timeoutMs = 5000);
    // Waits until what was played before has left the recorder: the sink hands its sound on
    // with a delay, so the start of the next recording could still hold it.
    bool WaitForSilence(int timeoutMs = 3000);
    static int SampleRate();

private:
    PrivateSink sink;
    bool ready = false;
};

} // namespace TestSupport
