#include "MusicPanelTest.h"
#include "PageTest.h"

#include "support/TestObjects.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // As the program starts: the video output's native window makes no native siblings.
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    app.setApplicationVersion("3.13");
    MusicPanelTest musicPanel;
    PageTest page;
    return RunTestObjects(argc, argv, {&musicPanel, &page});
}
