#include "MusicPanelTest.h"
#include "PageTest.h"
#include "ByTheClockTest.h"

#include "support/SelfProbe.h"
#include "support/TestObjects.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // As the program starts: the video output's native window makes no native siblings.
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    app.setApplicationVersion("3.13");
    if (!TestSupport::ProbeName().isEmpty()) {
        ByTheClockProbes probes;
        return TestSupport::ExecProbeTest(&probes);
    }
    MusicPanelTest musicPanel;
    PageTest page;
    ByTheClockTest byTheClock;
    return RunTestObjects(argc, argv, {&musicPanel, &page, &byTheClock});
}
