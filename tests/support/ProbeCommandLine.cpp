/*
 * Builds the argc and argv of a probe from the program name and the words of an environment
 * variable.
 */
#include "support/ProbeCommandLine.h"

#include <QList>

namespace TestSupport {

ProbeCommandLine::ProbeCommandLine(const char* program)
{
    arguments.push_back(program);
    for (const QByteArray& argument : qgetenv(kProbeArgumentsVariable).split(' ')) {
        if (!argument.isEmpty())
            arguments.push_back(argument);
    }
    // Taken only once the list is complete, from the stored arrays themselves, which own the text
    // the pointers lead to.
    for (QByteArray& argument : arguments)
        pointers.push_back(argument.data());
    argc = static_cast<int>(pointers.size());
}

int& ProbeCommandLine::Argc()
{
    return argc;
}

char** ProbeCommandLine::Argv()
{
    return pointers.data();
}

} // namespace TestSupport
