#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

namespace UI::Desktop {

// The page of the playback object's information and licence certificate.
class LicenseWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit LicenseWidgetDesktop(QWidget* parent = nullptr);
};

} // namespace UI::Desktop
