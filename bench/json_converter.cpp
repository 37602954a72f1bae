// Reads and writes a large configuration and prints the times of the converter as ratios to a
// bare QJsonDocument parse and serialisation of the same text, measured in this run. Exits with 1
// when it misses a target.

#include "core/networking/JsonConverter.h"
#include "support/LargeConfiguration.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Core::DataTypes::Playback;
using Core::Networking::JsonConverter;

namespace {

constexpr int kRounds = 7;

// The best of several rounds, in milliseconds: the least disturbed by the rest of the machine.
double BestMilliseconds(const std::function<void()>& work)
{
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// Whether the ratio meets its target.
bool PrintRatio(const char* what, double measured, double reference)
{
    const double ratio = measured / reference;
    const bool met = ratio <= 3.0;
    std::printf("%-36s %8.2f ms  reference %8.2f ms  ratio %5.2f  (target 3.00) %s\n", what, measured, reference,
                ratio, met ? "ok" : "MISSED");
    return met;
}

} // namespace

int main()
{
    const PlaybackConfiguration configuration = TestSupport::LargeConfiguration();
    const QString text = JsonConverter::PlaybackConfigurationToString(configuration);
    const QByteArray utf8 = text.toUtf8();
    const QJsonDocument document = QJsonDocument::fromJson(utf8);
    std::printf("configuration text: %.1f MB\n", utf8.size() / 1e6);

    size_t sink = 0;
    const double bareParse = BestMilliseconds([&] { sink += QJsonDocument::fromJson(utf8).object().size(); });
    // As a reply of the service is read: with the check of its shape.
    QString malformed;
    const double reading = BestMilliseconds(
        [&] { sink += JsonConverter::PlaybackConfigurationFromResponse(text, malformed)->content.size(); });
    if (!malformed.isEmpty()) {
        std::printf("the configuration read as not whole: %s\n", qPrintable(malformed));
        return 1;
    }
    const double readingStored = BestMilliseconds(
        [&] { sink += JsonConverter::PlaybackConfigurationFromStoredText(text)->content.size(); });
    const double bareWrite = BestMilliseconds([&] { sink += document.toJson(QJsonDocument::Indented).size(); });
    const double writing = BestMilliseconds(
        [&] { sink += JsonConverter::PlaybackConfigurationToString(configuration).size(); });

    bool met = PrintRatio("PlaybackConfigurationFromResponse", reading, bareParse);
    met = PrintRatio("PlaybackConfigurationFromStoredText", readingStored, bareParse) && met;
    met = PrintRatio("PlaybackConfigurationToString", writing, bareWrite) && met;
    return sink > 0 && met ? 0 : 1;
}
