#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

namespace UI::Desktop {

// The first screen whenever nobody is signed in.
class SignInWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit SignInWidgetDesktop(QWidget* parent = nullptr);
};

} // namespace UI::Desktop
