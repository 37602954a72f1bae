#include "MusicPanelTest.h"
#include "PageTest.h"
#include "TrackChangesTest.h"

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
        TrackChangesProbes probes;
        return TestSupport::ExecProbeTest(&probes);
    }
    MusicPanelTest musicPanel;
    PageTest page;
    TrackChangesTest trackChanges;
    return RunTestObjects(argc, argv, {&musicPanel, &page, &trackChanges});
}
