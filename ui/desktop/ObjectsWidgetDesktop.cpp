#include "ui/desktop/ObjectsWidgetDesktop.h"

namespace UI::Desktop {

ObjectsWidgetDesktop::ObjectsWidgetDesktop(QWidget* parent) : BaseWidgetDesktop(parent)
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/objects/objects_widget.qml"));
}

void ObjectsWidgetDesktop::SetObjectChangedHandler(std::function<void()> handler)
{
    objectChangedHandler = std::move(handler);
}

} // namespace UI::Desktop
