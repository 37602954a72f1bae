#pragma once

#include "core/data_types/Error.h"
#include "core/data_types/PlaybackObject.h"
#include "core/data_types/Server.h"
#include "ui/desktop/BaseWidgetDesktop.h"
#include "ui/list_models/ObjectsModel.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace UI::Desktop {

// The second step of signing in: the user picks the playback object to play on, optionally
// after a search, and the signed-in user environment is made for it.
class ChooseObjectWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    ChooseObjectWidgetDesktop(Core::DataTypes::Auth::Server server, std::string login, std::string password,
                              std::vector<std::shared_ptr<Core::DataTypes::Auth::PlaybackObject>> objects,
                              QWidget* parent = nullptr);

public slots:
    void BackButtonClicked();
    void ChooseButtonClicked();
    void SearchTextChanged(QString text);

private:
    void ConnectSignals();
    void DisplayInitialPlaybackObjects();
    void DisplayFilteredPlaybackObjects(QString text);
    void ChooseObject(const Core::DataTypes::Auth::PlaybackObject& object);
    void ShowPreloader();
    void HidePreloader();
    void DisplayErrorMessage(std::string text);
    void HandleError(std::shared_ptr<Core::DataTypes::Error> error);
    void HandleObjectExportedError();
    void ShowObjects();

    const Core::DataTypes::Auth::Server server;
    const std::string login;
    const std::string password;
    const std::vector<std::shared_ptr<Core::DataTypes::Auth::PlaybackObject>> objects;
    UI::ListModels::ObjectsModel objectsModel;
    // While the preloader shows, the sign-in runs and the screen starts nothing else.
    bool requestRunning = false;
};

} // namespace UI::Desktop
