#pragma once

#include "core/data_types/UserFacingSchedule.h"
#include "ui/desktop/BaseWidgetDesktop.h"

#include <vector>

namespace UI::Desktop {

// The schedule page, made for every opening from the now-playing page.
class ScheduleWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit ScheduleWidgetDesktop(std::vector<Core::DataTypes::Playback::UserFacingSchedule> schedules,
                                   QWidget* parent = nullptr);

signals:
    void Close();
};

} // namespace UI::Desktop
