#include "ByTheClockTest.h"

#include "support/SelfProbe.h"

#include <QApplication>
#include <QtTest>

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
    ByTheClockTest byTheClock;
    return QTest::qExec(&byTheClock, argc, argv);
}
