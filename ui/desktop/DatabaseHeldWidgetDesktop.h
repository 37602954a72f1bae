#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

namespace UI::Desktop {

// Shown at start while another program holds the database, so that the saved sign-in cannot be
// read yet. It has nothing to press: the main window puts the first screen in its place as soon
// as the file is free.
class DatabaseHeldWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit DatabaseHeldWidgetDesktop(QWidget* parent = nullptr);
};

} // namespace UI::Desktop
