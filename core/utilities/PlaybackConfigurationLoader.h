#pragma once

#include "core/data_types/Error.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Core::Networking {
class ServerConnection;
} // namespace Core::Networking

namespace Core::Utilities {

// Keeps the configuration stored in the database up to date with the service: asks for the
// version first and downloads only when it differs from the stored one (or nothing is stored).
// Every step goes to the application log; a failed download or store says that the stored
// configuration, when there is one, stays in use (it is never touched then). One run ends in
// exactly one call of one of its two callbacks; a run whose connection is gone, or has moved to
// another playback object while a request was out, calls neither and stores nothing: what it was
// sent belongs to the old object.
class PlaybackConfigurationLoader {
public:
    PlaybackConfigurationLoader() = delete;

    // What a failed version request ends in. The stored configuration stays in use either way; an
    // update that the user asked for must tell it from a check that found no change.
    enum class VersionFailure { Unchanged, Error };

    struct Handlers {
        std::function<void(bool, std::string)> onSuccess;
        std::function<void(std::shared_ptr<Core::DataTypes::Error>)> onError;
        VersionFailure versionFailure = VersionFailure::Unchanged;
    };

    // onSuccess receives whether a new configuration was stored and UserFacingUpdateTime().
    static void UpdatePlaybackConfiguration(Core::Networking::ServerConnection& connection,
                                            std::function<void(bool, std::string)> onSuccess,
                                            std::function<void(std::shared_ptr<Core::DataTypes::Error>)> onError,
                                            VersionFailure versionFailure = VersionFailure::Unchanged);
    // "HH:MM dd.mm.yyyy" of the current local time.
    static std::string UserFacingUpdateTime();

private:
    static void GetPlaybackConfigurationVersionFromApi(Core::Networking::ServerConnection& connection,
                                                       Handlers handlers, long storedVersion);
    // `storedVersion`: of the configuration stored before, when there is one.
    static void LoadPlaybackConfigurationFromApi(Core::Networking::ServerConnection& connection, Handlers handlers,
                                                 std::optional<long> storedVersion);
};

} // namespace Core::Utilities
