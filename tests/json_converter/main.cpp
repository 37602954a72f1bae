#include "ConfigurationReaderTest.h"
#include "ConfigurationWriterTest.h"

#include "support/TestObjects.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ConfigurationReaderTest reader;
    ConfigurationWriterTest writer;
    return RunTestObjects(argc, argv, {&reader, &writer});
}
