#include "FamilyTest.h"
#include "SelectionTest.h"
#include "TextsTest.h"

#include "support/TestObjects.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    // The models need no screen: they are what the QML views are given.
    QCoreApplication app(argc, argv);
    FamilyTest family;
    SelectionTest selection;
    TextsTest texts;
    return RunTestObjects(argc, argv, {&family, &selection, &texts});
}
