/*
 * Runs the objects in order with the same arguments, going on after failures.
 */
#include "support/TestObjects.h"

#include <QTest>

int RunTestObjects(int argc, char** argv, std::initializer_list<QObject*> tests)
{
    int failed = 0;
    for (QObject* test : tests)
        failed += QTest::qExec(test, argc, argv) != 0;
    return failed == 0 ? 0 : 1;
}
