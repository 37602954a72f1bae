#include "NowPlayingTest.h"

#include "support/TestObjects.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationVersion("3.13");
    NowPlayingTest page;
    return RunTestObjects(argc, argv, {&page});
}
