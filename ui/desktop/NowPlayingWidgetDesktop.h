#pragma once

#include "core/data_types/UserFacingSchedule.h"
#include "ui/desktop/BaseWidgetDesktop.h"

#include <vector>

namespace UI::Desktop {

// The first page of the player shell. It asks the user to check the computer's clock when
// `showLocalTimeWarning` is set, right after signing in or registering.
class NowPlayingWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    NowPlayingWidgetDesktop(bool showLocalTimeWarning, QWidget* parent = nullptr);

signals:
    // The schedule to show on a page of its own.
    void OpenScheduleWidget(std::vector<Core::DataTypes::Playback::UserFacingSchedule> schedules);

private:
    void ShowLocalInfoWarningIfNeeded(bool showLocalTimeWarning);
};

} // namespace UI::Desktop
