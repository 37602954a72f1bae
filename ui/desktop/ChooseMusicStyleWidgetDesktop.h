#pragma once

#include "core/data_types/BusinessType.h"
#include "core/data_types/Error.h"
#include "core/data_types/MusicStyle.h"
#include "core/data_types/Server.h"
#include "ui/desktop/BaseWidgetDesktop.h"
#include "ui/list_models/MusicStylesModel.h"

#include <memory>
#include <string>
#include <vector>

namespace UI::Desktop {

// The last choice of registering: at least three music styles, sent for the new account, or
// none at all.
class ChooseMusicStyleWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    // The business type is only kept.
    ChooseMusicStyleWidgetDesktop(Core::DataTypes::Auth::Server server,
                                  Core::DataTypes::Auth::BusinessType businessType, std::string city,
                                  QWidget* parent = nullptr);

public slots:
    void BackButtonClicked();
    void ChooseButtonClicked();
    void SkipButtonClicked();

private:
    void LoadMusicStyles();
    void DisplayMusicStyles(std::vector<std::shared_ptr<Core::DataTypes::Auth::MusicStyle>> styles);
    void SendMusicStyles(std::vector<std::shared_ptr<Core::DataTypes::Auth::MusicStyle>> styles);
    void MoveToSignUpSuccessWidget();
    void DisplayErrorText(std::string text);
    void ShowPreloader();
    void HidePreloader();
    // While the styles are being sent, no button starts anything.
    bool PreloaderShown();

    Core::DataTypes::Auth::Server server;
    Core::DataTypes::Auth::BusinessType businessType;
    std::string city;
    std::vector<std::shared_ptr<Core::DataTypes::Auth::MusicStyle>> musicStyles;
    UI::ListModels::MusicStylesModel model;
};

} // namespace UI::Desktop
