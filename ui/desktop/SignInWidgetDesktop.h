#pragma once

#include "core/data_types/Error.h"
#include "core/data_types/PlaybackObject.h"
#include "core/data_types/Server.h"
#include "ui/desktop/BaseWidgetDesktop.h"
#include "ui/list_models/RegionsModel.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace UI::Desktop {

// The first screen whenever nobody is signed in: the choice of the regional server, the sign-in
// with login and password, and the way into registration. Its server records are shared with
// the registration screens it opens.
class SignInWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit SignInWidgetDesktop(QWidget* parent = nullptr);

public slots:
    void ServersComboBoxClicked();
    void SignInButtonClicked();
    void SignUpButtonClicked();
    void SupportButtonClicked();
    void ServerChangedFromPopup();
    void ServerChanged(int index);

private:
    void ConnectSignals();
    void DisplayAppVersion();
    void LoadServersFromApi();
    void LoadServersFromLocalStorage();
    void DisplayServers(std::vector<std::shared_ptr<Core::DataTypes::Auth::Server>> list);
    void ShowPreloader();
    void HidePreloader();
    void DisplayErrorText(std::string text);
    void HandleError(std::shared_ptr<Core::DataTypes::Error> error);
    void ClearInputFieldsAndError();
    QString SanitizeInput(QString text);
    void MoveToChooseObjectWidget(const Core::DataTypes::Auth::Server& server, std::string login,
                                  std::string password,
                                  std::vector<std::shared_ptr<Core::DataTypes::Auth::PlaybackObject>> objects);
    // False, with the reason shown, while no server is chosen (only after an empty list).
    bool CheckServerIsChosen();

    int currentServerIndex = -1;
    std::vector<std::shared_ptr<Core::DataTypes::Auth::Server>> servers;
    UI::ListModels::RegionsModel regionsModel;
    // While the preloader shows, a request or check runs and the screen starts no other.
    bool requestRunning = false;
};

} // namespace UI::Desktop
