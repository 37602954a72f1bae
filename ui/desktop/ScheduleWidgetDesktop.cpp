#include "ui/desktop/ScheduleWidgetDesktop.h"

namespace UI::Desktop {

ScheduleWidgetDesktop::ScheduleWidgetDesktop(std::vector<Core::DataTypes::Playback::UserFacingSchedule>,
                                             QWidget* parent) : BaseWidgetDesktop(parent)
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/now_playing/schedule_widget.qml"));
}

} // namespace UI::Desktop
