#pragma once

namespace TestSupport {

// The test's own sound server (run-isolated starts one for every test executable, with the
// null sinks sinkA and sinkB), ended and started again as a crash or an update does it. Its pid
// is in the pid file of its runtime directory, as a desktop's PulseAudio keeps it.
class SoundServer {
public:
    SoundServer() = delete;

    // Ends the server and waits until it no longer answers.
    static bool Stop();
    // Starts a new one on the same socket with sinkA and sinkB, and waits until it answers.
    static bool Start();
};

} // namespace TestSupport
