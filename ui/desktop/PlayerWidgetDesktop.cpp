#include "ui/desktop/PlayerWidgetDesktop.h"

namespace UI::Desktop {

PlayerWidgetDesktop::PlayerWidgetDesktop(bool, QWidget* parent) : QWidget(parent)
{
}

} // namespace UI::Desktop
