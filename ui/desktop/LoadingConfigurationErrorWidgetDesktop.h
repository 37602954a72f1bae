#pragma once

#include "ui/desktop/ConfigurationRetryWidgetDesktop.h"

namespace UI::Desktop {

// Asks for the configuration again after loading the configuration failed.
class LoadingConfigurationErrorWidgetDesktop : public ConfigurationRetryWidgetDesktop {
    Q_OBJECT

public:
    explicit LoadingConfigurationErrorWidgetDesktop(QWidget* parent = nullptr);
};

} // namespace UI::Desktop
