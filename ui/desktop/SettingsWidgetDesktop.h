#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

namespace UI::Desktop {

// The settings page of the player shell.
class SettingsWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit SettingsWidgetDesktop(QWidget* parent = nullptr);
};

} // namespace UI::Desktop
