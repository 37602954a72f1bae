#pragma once

#include "core/data_types/Error.h"
#include "core/data_types/PlaybackObject.h"
#include "ui/desktop/BaseWidgetDesktop.h"
#include "ui/list_models/ObjectsModel.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace UI::Desktop {

// The page of the account's playback objects: the object the player is bound to is marked, a
// search text filters the list as it is typed, and a confirmed click switches the player to
// another object. For an object whose control from the player is disabled it shows only a
// notice. The shell drops the page once the object has changed; a reply after that does nothing.
class ObjectsWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit ObjectsWidgetDesktop(QWidget* parent = nullptr);

    // Run after every successful change of the playback object.
    void SetObjectChangedHandler(std::function<void()> handler);

public slots:
    void ObjectsListViewClicked(int index);
    void SearchTextChanged(QString text);

private:
    void ReadCurrentObject();
    void ConnectSignals();
    void LoadPlaybackObjects(bool checkPlayerControl);
    void DisplayObjects();
    void DisplayAllObjects();
    void DisplayFoundObjects(const QString& text);
    void ChangePlaybackObject(int index);
    void HandleError(const std::shared_ptr<Core::DataTypes::Error>& error);
    void SetPreloaderVisible(bool visible);

    std::function<void()> objectChangedHandler;
    std::shared_ptr<Core::DataTypes::Auth::PlaybackObject> currentObject;
    std::vector<std::shared_ptr<Core::DataTypes::Auth::PlaybackObject>> objects;
    UI::ListModels::ObjectsModel objectsModel;
};

} // namespace UI::Desktop
