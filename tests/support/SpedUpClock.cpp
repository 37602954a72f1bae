#include "support/SpedUpClock.h"

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace TestSupport {

void RunUnderSpedUpClock(int argc, char** argv, const char* speedUp)
{
    if (qEnvironmentVariableIsSet("FAKETIME"))
        return;
    qputenv("QTEST_FUNCTION_TIMEOUT", "30000000");
    std::vector<char*> arguments = {const_cast<char*>("faketime"), const_cast<char*>("-f"),
                                    const_cast<char*>(speedUp)};
    arguments.insert(arguments.end(), argv, argv + argc);
    arguments.push_back(nullptr);
    execvp("faketime", arguments.data());
    std::perror("faketime");
    std::exit(1);
}

} // namespace TestSupport
