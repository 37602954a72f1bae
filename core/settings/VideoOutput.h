#pragma once

#include <QSize>

#include <string>

class QScreen;

namespace Core {

// One screen that can show the full-screen window.
struct VideoOutput {
    QSize size;
    bool current = false;
    std::string name;
    QScreen* screen = nullptr;
};

} // namespace Core
