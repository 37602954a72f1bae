/*
 * Fills a QML page with the tracks the content player currently holds for ads, or switches it to
 * its no-ads texts. The constructor runs the whole path and sets the document first, since
 * connecting signals and writing properties both look objects up in it.
 */
#include "ui/desktop/AdsListWidgetDesktop.h"

#include "core/content_playing/Player.h"
#include "core/user_environment/UserEnvironment.h"
#include "ui/desktop/MainWindowDesktop.h"

namespace UI::Desktop {

AdsListWidgetDesktop::AdsListWidgetDesktop(QWidget* parent) : BaseWidgetDesktop(parent)
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/now_playing/ads_list_widget.qml"));
    ConnectSignals();
    LoadAdsList();
}

void AdsListWidgetDesktop::ConnectSignals()
{
    ConnectQmlChild("backButton", SIGNAL(clicked()), this, SLOT(BackButtonClicked()));
    ConnectQmlChild("crossButton", SIGNAL(clicked()), this, SLOT(BackButtonClicked()));
}

void AdsListWidgetDesktop::LoadAdsList()
{
    Core::UserEnvironment::GetSignedInEnvironment([this](std::shared_ptr<Core::UserEnvironment> environment) {
        // Without a player nothing is displayed, and the document keeps the visibility it was
        // loaded with.
        if (const auto player = environment->GetContentPlayer())
            DisplayAdsList(player->GetCurrentTracks(Core::DataTypes::Playback::Ads));
    });
}

void AdsListWidgetDesktop::DisplayAdsList(const std::vector<Core::DataTypes::Playback::Track>& tracks)
{
    const bool any = !tracks.empty();
    if (any) {
        adsModel.loadAds(tracks);
        SetPropertyOfChild("listView", "model", QVariant::fromValue<QObject*>(&adsModel));
    }
    // With two tracks `any` is true, so these three hide while the list and the alert show.
    for (const char* name : {"noAdsHeaderText", "noAdsSubtitleText", "backButton"})
        SetPropertyOfChild(name, "visible", !any);
    for (const char* name : {"listView", "alert"})
        SetPropertyOfChild(name, "visible", any);
}

void AdsListWidgetDesktop::BackButtonClicked()
{
    MainWindowDesktop::PopCurrentWidget();
}

} // namespace UI::Desktop
