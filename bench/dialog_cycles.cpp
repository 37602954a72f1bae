// An unattended player shows a dialog every few minutes: 200 dialogs pushed on the main stack and
// confirmed with a click on OK, which pops them, after 20 of warm-up. The reference of the same
// run is the resident memory after the warm-up; the growth over the 200 must stay under 4 MB.

#include "support/ResidentMemory.h"
#include "support/Screens.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/NonskippableDialogWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>

#include <cstdio>

using UI::Desktop::MainWindowDesktop;
using UI::Desktop::NonskippableDialogWidgetDesktop;

namespace {

constexpr int kWarmUp = 20;
constexpr int kCycles = 200;
constexpr double kTargetMb = 4;

bool ShowAndConfirm(int cycle)
{
    auto* dialog = new NonskippableDialogWidgetDesktop(QString("Ошибка %1").arg(cycle), "Нет связи с сервером");
    dialog->SetOkButtonHandler([] { MainWindowDesktop::PopCurrentWidget(); });
    MainWindowDesktop::PushWidget(dialog);
    if (!TestSupport::WaitForRendering(dialog))
        return false;
    QQuickItem* button = TestSupport::FindItem(dialog, "okButton");
    if (!button)
        return false;
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mouseClick(TestSupport::QuickWidgetOf(dialog), Qt::LeftButton, Qt::NoModifier, centre);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    UI::UiKit::GetInstance();
    MainWindowDesktop window;
    window.setMinimumSize(1024, 708);
    window.show();
    for (int cycle = 0; cycle < kWarmUp; ++cycle) {
        if (!ShowAndConfirm(cycle)) {
            fprintf(stderr, "a dialog did not show\n");
            return 1;
        }
    }
    const double before = TestSupport::ResidentMb();
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        if (!ShowAndConfirm(cycle)) {
            fprintf(stderr, "a dialog did not show\n");
            return 1;
        }
    }
    const double growth = TestSupport::ResidentMb() - before;
    printf("resident memory after %d warm-up dialogs %.1f MB; growth over %d more %.2f MB, ratio %.3f (target under "
           "%.0f MB)\n",
           kWarmUp, before, kCycles, growth, growth / before, kTargetMb);
    return growth < kTargetMb ? 0 : 1;
}
