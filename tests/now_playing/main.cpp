#include "MusicPanelTest.h"

#include "support/TestObjects.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationVersion("3.13");
    MusicPanelTest musicPanel;
    return RunTestObjects(argc, argv, {&musicPanel});
}
