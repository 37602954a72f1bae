#pragma once

#include "core/data_types/Error.h"
#include "core/data_types/Server.h"
#include "ui/desktop/BaseWidgetDesktop.h"
#include "ui/list_models/RegionsModel.h"
#include "ui/list_models/StringsModel.h"

#include <memory>
#include <string>
#include <vector>

namespace UI::Desktop {

// The first step of registering: the phone number with the region's country code, and the city,
// picked from the built-in list or typed freely. "Продолжить" asks the server for a confirmation
// code and opens the confirmation screen.
class EnterRegistrationDataWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    // `servers` are the sign-in screen's records, shared as they are; `server` is the one chosen.
    EnterRegistrationDataWidgetDesktop(std::vector<std::shared_ptr<Core::DataTypes::Auth::Server>> servers,
                                       Core::DataTypes::Auth::Server server, QWidget* parent = nullptr);

public slots:
    void BackButtonClicked();
    void ProceedButtonClicked();
    void CityTextInputTextChanged(QString text);
    void CitiesListClicked(int index);
    void ServerClicked();
    void ServerChanged();

private:
    void DisplayServers();
    void ConnectSignals();
    void DisplayErrorText(std::string text);
    void TryToGetPhoneConfirmationCode(std::string city, std::string phone);
    void MoveToConfirmPhoneWidget(const Core::DataTypes::Auth::Server& server, std::string city, std::string phone,
                                  std::string code);
    void ShowPreloader();
    void HidePreloader();
    // While the code request runs, no key or button starts anything.
    bool PreloaderShown();
    void HandleError(std::shared_ptr<Core::DataTypes::Error> error);

    std::vector<std::shared_ptr<Core::DataTypes::Auth::Server>> servers;
    Core::DataTypes::Auth::Server server;
    UI::ListModels::StringsModel citiesModel;
    UI::ListModels::RegionsModel regionsModel;
};

} // namespace UI::Desktop
