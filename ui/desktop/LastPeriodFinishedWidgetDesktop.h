#pragma once

#include "ui/desktop/ConfigurationRetryWidgetDesktop.h"

namespace UI::Desktop {

// Asks for the configuration again after the player has played the last period of its configuration.
class LastPeriodFinishedWidgetDesktop : public ConfigurationRetryWidgetDesktop {
    Q_OBJECT

public:
    explicit LastPeriodFinishedWidgetDesktop(QWidget* parent = nullptr);
};

} // namespace UI::Desktop
