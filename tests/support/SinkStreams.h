#pragma once

#include <QString>
#include <QVector>

namespace TestSupport {

struct SinkStream {
    int volumePercent = 0;
    // Paused: the player holds the stream but sends nothing.
    bool corked = false;
};

// The streams that play into the sound server's sink of this name at this moment, in the
// server's order; a media player's volume shows here as the volume of its stream.
QVector<SinkStream> SinkStreams(const QString& sinkName);

} // namespace TestSupport
