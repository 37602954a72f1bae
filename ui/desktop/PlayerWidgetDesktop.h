#pragma once

#include <QWidget>

namespace UI::Desktop {

// The screen of the signed-in state. `showLocalTimeWarning` is true right after signing in or
// registering, false when a saved sign-in is restored at start.
class PlayerWidgetDesktop : public QWidget {
    Q_OBJECT

public:
    explicit PlayerWidgetDesktop(bool showLocalTimeWarning, QWidget* parent = nullptr);
};

} // namespace UI::Desktop
