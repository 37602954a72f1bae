/*
 * Runs the data type tests as one program, whose exit code is the result of RunTestObjects over
 * the four test objects.
 */
#include "ContentKindsTest.h"
#include "ErrorFamilyTest.h"
#include "RecordsTest.h"
#include "ReportTest.h"

#include "support/TestObjects.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ContentKindsTest contentKinds;
    RecordsTest records;
    ErrorFamilyTest errors;
    ReportTest reports;
    return RunTestObjects(argc, argv, {&contentKinds, &records, &errors, &reports});
}
