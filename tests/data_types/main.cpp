#include "ContentKindsTest.h"
#include "ErrorFamilyTest.h"
#include "RecordsTest.h"
#include "ReportTest.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ContentKindsTest contentKinds;
    RecordsTest records;
    ErrorFamilyTest errors;
    ReportTest reports;
    int failed = 0;
    for (QObject* test : std::initializer_list<QObject*> {&contentKinds, &records, &errors, &reports})
        failed += QTest::qExec(test, argc, argv);
    return failed == 0 ? 0 : 1;
}
