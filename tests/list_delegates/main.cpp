#include "ClicksTest.h"
#include "CoversTest.h"
#include "LooksTest.h"

#include "support/TestObjects.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The delegates are drawn in quick widgets, as the screens show them.
    QApplication app(argc, argv);
    ClicksTest clicks;
    CoversTest covers;
    LooksTest looks;
    return RunTestObjects(argc, argv, {&clicks, &covers, &looks});
}
