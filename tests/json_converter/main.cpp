/*
 * Builds four test objects on the stack after the application object, so that they are destroyed
 * before it, and returns what RunTestObjects makes of them as exit code.
 */
#include "CatalogueReadersTest.h"
#include "ConfigurationReaderTest.h"
#include "ConfigurationWriterTest.h"
#include "SignInReadersTest.h"

#include "support/TestObjects.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ConfigurationReaderTest configurationReader;
    ConfigurationWriterTest configurationWriter;
    SignInReadersTest signInReaders;
    CatalogueReadersTest catalogueReaders;
    return RunTestObjects(argc, argv, {&configurationReader, &configurationWriter, &signInReaders, &catalogueReaders});
}
