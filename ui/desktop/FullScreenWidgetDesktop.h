#pragma once

#include "core/content_playing/PlayerObserver.h"
#include "core/data_types/ContentType.h"
#include "ui/desktop/BaseWidgetDesktop.h"

#include <cstdint>
#include <functional>

namespace Core::ContentPlaying {
class Player;
}

namespace UI::Desktop {

class UploadedByUserWidget;

// The window that shows video, photos and video advertising over one whole screen. It attaches
// itself to the player once it covers nearly its screen, follows the player from one visual
// content type to the next, and detaches and closes when no visual content is left. However it
// closes, it detaches first, so the player never reaches a window that is gone.
class FullScreenWidgetDesktop : public BaseWidgetDesktop, public Core::ContentPlaying::PlayerObserver {
    Q_OBJECT

public:
    FullScreenWidgetDesktop(Core::DataTypes::Playback::ContentType contentType, QWidget* parent = nullptr);
    ~FullScreenWidgetDesktop() override;

    void ConnectToPlayer();
    void Close();
    void SetVideoWidget(QWidget* widget);
    void SetPhotoWidget(QWidget* widget);

    void PlayerDidChangeState(const Core::ContentPlaying::Player& player,
                              Core::ContentPlaying::PlayerState state) override;
    void PlayerDidStartPlayingTrack(const Core::ContentPlaying::Player& player,
                                    Core::DataTypes::Playback::ContentType type,
                                    const Core::DataTypes::Playback::Track& track, bool resumed) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void MaybeSeenAgain() override;

private:
    void SetupUI();
    void DisconnectFromPlayer();
    // Makes the surface the output of `type`: the photo output for photos, else the video one.
    void MoveSurfaceTo(Core::DataTypes::Playback::ContentType type);
    bool CoversItsScreen() const;
    void FillScreen();
    // The badge of the track that started last, as soon as the window is seen.
    void ShowBadge();
    static void WithPlayer(const std::function<void(Core::ContentPlaying::Player&)>& action);

    Core::DataTypes::Playback::ContentType contentType;
    QWidget* outputWidget = nullptr;
    UploadedByUserWidget* uploadedByUserWidget = nullptr;
    int64_t lastTrackIdentifier = -1;
    bool badgeWanted = false;
    bool badgeShown = true;
    bool attached = false;
};

} // namespace UI::Desktop
