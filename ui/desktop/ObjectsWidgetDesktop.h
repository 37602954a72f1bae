#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

#include <functional>

namespace UI::Desktop {

// The page of the account's playback objects.
class ObjectsWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit ObjectsWidgetDesktop(QWidget* parent = nullptr);

    // Run after every successful change of the playback object.
    void SetObjectChangedHandler(std::function<void()> handler);

private:
    std::function<void()> objectChangedHandler;
};

} // namespace UI::Desktop
