#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

#include <string>

namespace UI::Desktop {

// The last screen of registration: the city on a card, and the way into the player.
class SignUpSuccessWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit SignUpSuccessWidgetDesktop(std::string city, QWidget* parent = nullptr);

public slots:
    void OkButtonClicked();
};

} // namespace UI::Desktop
