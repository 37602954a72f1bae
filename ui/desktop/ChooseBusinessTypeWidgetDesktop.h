#pragma once

#include "core/data_types/BusinessType.h"
#include "core/data_types/Error.h"
#include "core/data_types/Server.h"
#include "ui/desktop/BaseWidgetDesktop.h"
#include "ui/list_models/BusinessTypesModel.h"

#include <memory>
#include <string>
#include <vector>

namespace UI::Desktop {

// A step of registering after the account exists: one business type out of the server's list.
// The choice goes on to the music styles and is sent nowhere.
class ChooseBusinessTypeWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    ChooseBusinessTypeWidgetDesktop(Core::DataTypes::Auth::Server server, std::string city,
                                    QWidget* parent = nullptr);

public slots:
    void ProceedButtonClicked();
    void RetryButtonClicked();
    void SkipButtonClicked();

private:
    void LoadBusinessTypes();
    void DisplayBusinessTypes();
    // The account exists already: a failed load offers the request again and the way on.
    void DisplayLoadError(std::string text);
    void DisplayErrorText(std::string text);
    void ShowPreloader();
    void HidePreloader();
    bool PreloaderShown();

    Core::DataTypes::Auth::Server server;
    std::string city;
    std::vector<std::shared_ptr<Core::DataTypes::Auth::BusinessType>> businessTypes;
    UI::ListModels::BusinessTypesModel model;
};

} // namespace UI::Desktop
