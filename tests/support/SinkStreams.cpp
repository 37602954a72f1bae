/*
 * Asks pactl for the sinks and then for the sink inputs, both as JSON, and joins the two lists on
 * the sink's index, because an input is matched by index and not by name. The two lists come from
 * separate calls, so a stream may change in between.
 */
#include "support/SinkStreams.h"

#include "support/Pactl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace TestSupport {

namespace {

QJsonArray List(const QString& what)
{
    return QJsonDocument::fromJson(Pactl({"--format=json", "list", what}).toUtf8()).array();
}

} // namespace

QVector<SinkStream> SinkStreams(const QString& sinkName)
{
    int sinkIndex = -1;
    for (const QJsonValue& sink : List("sinks")) {
        if (sink["name"].toString() == sinkName)
            sinkIndex = sink["index"].toInt();
    }
    QVector<SinkStream> streams;
    // An unknown sink gives the same empty list as a sink without streams.
    if (sinkIndex < 0)
        return streams;
    for (const QJsonValue& input : List("sink-inputs")) {
        if (input["sink"].toInt() != sinkIndex)
            continue;
        SinkStream stream;
        stream.corked = input["corked"].toBool();
        const QJsonObject volume = input["volume"].toObject();
        if (!volume.isEmpty()) {
            // The first channel stands for the whole stream; 65536 is 100 %, so 32768 gives 50.
            const double value = volume.begin().value()["value"].toDouble();
            stream.volumePercent = static_cast<int>(std::lround(value * 100.0 / 65536.0));
        }
        streams << stream;
    }
    return streams;
}

} // namespace TestSupport
