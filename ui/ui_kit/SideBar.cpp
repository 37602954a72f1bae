/*
 * Makes the object through which QML reads the SideBar::Item values.
 */
#include "ui/ui_kit/SideBar.h"

namespace UI {

SideBar::SideBar(QObject* parent) : QObject(parent)
{
}

} // namespace UI
