#pragma once

#include <QObject>

namespace UI {

// The side bar's items, as QML reads them from the type SideBarItems ("sideBarItems" 1.0).
class SideBar : public QObject {
    Q_OBJECT

public:
    enum Item {
        PLAYER = 0,
        MUSIC = 1,
        VIDEO = 2,
        PHOTO = 3,
        OBJECTS = 4,
        LICENSE = 5,
        SETTINGS = 6,
        LOGOUT = 7,
    };
    Q_ENUM(Item)

    explicit SideBar(QObject* parent = nullptr);
};

} // namespace UI
