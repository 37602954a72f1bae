/*
 * Runs the configuration-loading tests, or one probe when the process was started under a probe
 * name. Without a name the loader tests and the update tests run; with one, the process does
 * either the update-time check or UpdateProbes, and the result is its exit code.
 */
#include "Fixtures.h"
#include "LoaderTest.h"
#include "UpdatesTest.h"
#include "core/database/DbManager.h"
#include "core/networking/ServerConnection.h"
#include "core/utilities/PlaybackConfigurationLoader.h"
#include "support/SelfProbe.h"
#include "support/TestObjects.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Under a frozen clock: the update-time text, also as a run hands it over.
int UpdateTimeProbe()
{
    const QString expected = "09:05 17.12.2026";
    // Each failing step returns a code of its own: 4 for the database, 1 for the text itself, 2
    // for storing the configuration, 3 for the text handed over.
    if (!Core::DataBase::DbManager::GetInstance()->InitEmptyDataBase())
        return 4;
    if (UpdateTimeNow() != expected) {
        std::fprintf(stderr, "update time \"%s\", expected \"%s\"\n", qPrintable(UpdateTimeNow()),
                     qPrintable(expected));
        return 1;
    }
    if (!StoreConfiguration(5))
        return 2;
    Core::Networking::ServerConnection connection;
    UpdateOutcome outcome;
    Core::Utilities::PlaybackConfigurationLoader::UpdatePlaybackConfiguration(connection, outcome.OnSuccess(),
                                                                              outcome.OnError());
    if (outcome.updateTime != expected) {
        std::fprintf(stderr, "the run handed over \"%s\", expected \"%s\"\n", qPrintable(outcome.updateTime),
                     qPrintable(expected));
        return 3;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationVersion("3.13");
    // This name has to be tested first, as the branch below takes any non-empty one.
    if (TestSupport::ProbeName() == "updateTime")
        return UpdateTimeProbe();
    if (!TestSupport::ProbeName().isEmpty()) {
        UpdateProbes probes;
        return TestSupport::ExecProbeTest(&probes);
    }
    LoaderTest loader;
    UpdatesTest updates;
    return RunTestObjects(argc, argv, {&loader, &updates});
}
