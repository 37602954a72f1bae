#pragma once

#include "core/data_types/Track.h"
#include "ui/desktop/BaseWidgetDesktop.h"
#include "ui/list_models/AdsModel.h"

#include <vector>

namespace UI::Desktop {

// The advertising clips of the configuration, read once when the screen is made, or where
// advertising is made when there is none.
class AdsListWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit AdsListWidgetDesktop(QWidget* parent = nullptr);

public slots:
    void BackButtonClicked();

private:
    void ConnectSignals();
    void LoadAdsList();
    void DisplayAdsList(const std::vector<Core::DataTypes::Playback::Track>& tracks);

    UI::ListModels::AdsModel adsModel;
};

} // namespace UI::Desktop
