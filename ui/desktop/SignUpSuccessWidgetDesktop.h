#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

#include <string>

namespace UI::Desktop {

// The end of registering: the account exists; one button opens the player.
class SignUpSuccessWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit SignUpSuccessWidgetDesktop(std::string city, QWidget* parent = nullptr);

public slots:
    void OkButtonClicked();
};

} // namespace UI::Desktop
