#pragma once

namespace Core {

// Told by the server connection when the service reports that the playback object's tracks are
// exported to another player, before the request's own error callback runs.
class ObjectExportedErrorListener {
public:
    virtual void OnObjectExportedError() = 0;

protected:
    // Nobody deletes a listener through this interface.
    ~ObjectExportedErrorListener() = default;
};

} // namespace Core
