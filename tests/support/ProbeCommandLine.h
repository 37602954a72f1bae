#pragma once

#include <QByteArray>

#include <vector>

namespace TestSupport {

// The environment variable that carries a probe's arguments.
const char kProbeArgumentsVariable[] = "TEST_ARGUMENTS";

// The command line of a probe that checks how the player reads its own: the program followed
// by the blank-separated words of kProbeArgumentsVariable. It must outlive the
// application object made from it.
class ProbeCommandLine {
public:
    explicit ProbeCommandLine(const char* program);

    int& Argc();
    char** Argv();

private:
    std::vector<QByteArray> arguments;
    std::vector<char*> pointers;
    int argc = 0;
};

} // namespace TestSupport
