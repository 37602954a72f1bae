/*
 * Wraps JSON fragments into complete reply bodies, so that a test spells out only the part it
 * checks. The narrower builders pass their result on to Configuration, which adds the outer key.
 * FirstMusicTrack goes the other way and reads a body through JsonConverter.
 */
#include "Fixtures.h"

#include "core/networking/JsonConverter.h"

#include <QTest>

namespace Fixtures {

QString Configuration(const QString& configuration)
{
    // The fragment is inserted as it is, without escaping, so it must already be JSON text.
    return QStringLiteral(R"({"configuration": %1})").arg(configuration);
}

QString WithMusicTrack(const QString& track)
{
    return Configuration(QStringLiteral(R"({"content": [{"type": "music", "tracks": [%1]}]})").arg(track));
}

QString WithPeriod(const QString& period)
{
    return Configuration(QStringLiteral(R"({"schedule": [{"periods": [%1]}]})").arg(period));
}

Core::DataTypes::Playback::Track FirstMusicTrack(const QString& body)
{
    const auto configuration = Core::Networking::JsonConverter::PlaybackConfigurationFromResponse(body);
    const auto& tracks = configuration->content.at(Core::DataTypes::Playback::Music);
    if (tracks.empty()) {
        // qFail only records the failure and doesn't leave the function, so an empty track is
        // returned to avoid calling front() on an empty list.
        QTest::qFail("no music track was read", __FILE__, __LINE__);
        return {};
    }
    return tracks.front();
}

void AddNameSplitRows()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("readName");
    QTest::addColumn<QString>("readAuthor");

    QTest::newRow("author and title") << "Artist - Song" << "X" << "Song" << "Artist";
    QTest::newRow("only the first separator") << "A - B - C" << "X" << "B - C" << "A";
    // The separator is found at index 2, so the first of the two blanks stays in the author as "A
    // ".
    QTest::newRow("blanks are kept") << "A  - B" << "X" << "B" << "A ";
    QTest::newRow("shortest split") << "a - b" << "" << "b" << "a";
    QTest::newRow("cyrillic") << "Исполнитель - Песня" << "" << "Песня" << "Исполнитель";
    QTest::newRow("nothing after the separator") << "Artist - " << "X" << "Artist - " << "X";
    QTest::newRow("separator first") << " - Song" << "X" << " - Song" << "X";
    QTest::newRow("separator alone") << " - " << "X" << " - " << "X";
    QTest::newRow("short name") << "AB" << "X" << "AB" << "X";
    QTest::newRow("hyphen without blanks") << "Artist-Song" << "X" << "Artist-Song" << "X";
    QTest::newRow("en dash") << "Artist – Song" << "X" << "Artist – Song" << "X";
    QTest::newRow("empty") << "" << "X" << "" << "X";
}

} // namespace Fixtures
