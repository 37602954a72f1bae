/*
 * Asks the user to confirm putting a playlist on the playback object or taking it off, and carries
 * that out in two requests. ChangePlaylist first changes the state on the server, then
 * UpdatePlaybackConfiguration loads the resulting configuration. `owedConfigurationLoad` remembers
 * that the first step is done and the second is not, so a retry resumes at the right point. The
 * visible throbber doubles as the busy flag, and replies hold the screen weakly because it may be
 * closed before they arrive.
 */
#include "ui/desktop/PlaylistControlWidgetDesktop.h"

#include "core/user_environment/UserEnvironment.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/NonskippableDialogWidgetDesktop.h"

#include <QPointer>

#include <string>

namespace UI::Desktop {

using Core::UserEnvironment;
using Core::DataTypes::Error;
using Core::DataTypes::Playlists::Playlist;
using Core::DataTypes::Playlists::PlaylistContentType;

PlaylistControlWidgetDesktop::PlaylistControlWidgetDesktop(std::shared_ptr<Playlist> playlist,
                                                           std::shared_ptr<Playlist> activePlaylist,
                                                           PlaylistContentType section, QWidget* parent)
    : BaseWidgetDesktop(parent),
      playlist(std::move(playlist)),
      activePlaylist(std::move(activePlaylist)),
      section(section)
{
    // The source is set first because the next two calls address the QML root and its children.
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/contents/set_playlist_widget.qml"));
    ConnectSignals();
    DisplayData();
}

void PlaylistControlWidgetDesktop::ConnectSignals()
{
    ConnectQmlRoot(SIGNAL(cancelClicked()), this, SLOT(BackButtonClicked()));
    ConnectQmlRoot(SIGNAL(confirmClicked()), this, SLOT(ConfirmButtonClicked()));
}

// The texts stay as they are for the screen's life.
void PlaylistControlWidgetDesktop::DisplayData()
{
    SetPropertyOfChild("playlistNameText", "text", QString::fromStdString(playlist->name));
    // The flag also picks the direction: an active playlist is offered for removal, an inactive
    // one for setting.
    SetPropertyOfRoot("isActive", playlist->active);
    SetPropertyOfChild("messageText", "text",
                       playlist->active ? "Убрать плейлист с объекта воспроизведения?"
                                        : "Установить плейлист в качестве активного на объект воспроизведения?");
    // Without an image the property is not touched, and the QML screen keeps its own default.
    if (!playlist->image.empty())
        SetPropertyOfRoot("cover", QString::fromStdString(playlist->image));
}

// The throbber takes the clicks while a request runs; a key on a focused button still comes here.
void PlaylistControlWidgetDesktop::BackButtonClicked()
{
    if (ThrobberShown())
        return;
    MainWindowDesktop::PopCurrentWidget();
}

// After a change the server has taken, the flag already reads the new state: sending the
// request it now calls for would undo that change.
void PlaylistControlWidgetDesktop::ConfirmButtonClicked()
{
    if (ThrobberShown())
        return;
    // Tests whether a value is present, not the value itself. After a playlist was set, the
    // optional holds false and this branch is still taken; the value only says which change the
    // load belongs to.
    if (owedConfigurationLoad)
        UpdatePlaybackConfiguration(*owedConfigurationLoad);
    else
        ChangePlaylist(playlist->active);
}

void PlaylistControlWidgetDesktop::SetThrobberVisible(bool visible)
{
    SetPropertyOfChild("fullScreenThrobber", "visible", visible);
}

bool PlaylistControlWidgetDesktop::ThrobberShown()
{
    // Reads the state back from the QML item, so there is no separate busy flag to keep in step
    // with it.
    return GetPropertyOfChild("fullScreenThrobber", "visible").toBool();
}

// The flags change as the server has it now; the playlist that was set before is no longer set.
void PlaylistControlWidgetDesktop::ChangePlaylist(bool removal)
{
    const auto onSuccess = [self = QPointer<PlaylistControlWidgetDesktop>(this), removal] {
        if (!self)
            return;
        // The playlist object is shared, so other holders see the new state too.
        self->playlist->active = !removal;
        // Switched off before the second request, which switches it on again only if there is an
        // environment. Otherwise the screen would stay blocked with no reply to free it.
        self->SetThrobberVisible(false);
        // Recorded before the load starts, so that a failed load finds it set.
        self->owedConfigurationLoad = removal;
        self->UpdatePlaybackConfiguration(removal);
        // When B is set while A was active, B's flag becomes true above and A's becomes false
        // here. There may have been no active playlist, hence the null check.
        if (!removal && self->activePlaylist)
            self->activePlaylist->active = false;
    };
    // Capturing by reference relies on the callback running before this method returns. The reply
    // handlers run later and therefore capture by value.
    UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment> environment) {
        SetThrobberVisible(true);
        if (removal)
            environment->DeactivatePlaylist(section, *playlist, onSuccess, ErrorCallback());
        else
            environment->SetPlaylistAsActive(section, *playlist, onSuccess, ErrorCallback());
    });
}

// Whether the version changed or not, the change is done on the server: success either way.
void PlaylistControlWidgetDesktop::UpdatePlaybackConfiguration(bool removal)
{
    UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment> environment) {
        SetThrobberVisible(true);
        environment->LoadPlaybackConfiguration(
            [self = QPointer<PlaylistControlWidgetDesktop>(this), removal](bool, std::string) {
                if (!self)
                    return;
                self->SetThrobberVisible(false);
                // Cleared only on success. After an error it stays set, and the next confirmation
                // repeats just the load.
                self->owedConfigurationLoad.reset();
                self->HandlePlaybackConfigurationUpdated(removal);
            },
            ErrorCallback());
    });
}

std::function<void(std::shared_ptr<Error>)> PlaylistControlWidgetDesktop::ErrorCallback()
{
    // Serves both requests. The throbber goes off before the dialog appears, so the screen takes
    // clicks again once the dialog is closed. The error must not be null, as HandlerError
    // dereferences it.
    return [self = QPointer<PlaylistControlWidgetDesktop>(this)](std::shared_ptr<Error> error) {
        if (!self)
            return;
        self->SetThrobberVisible(false);
        self->HandlerError(error);
    };
}

// OK takes off the dialog and this screen, back to the playlists page.
void PlaylistControlWidgetDesktop::HandlePlaybackConfigurationUpdated(bool removal)
{
    ShowNonskippableDialog("Готово",
                           removal ? "Плейлист снят с  объекта воспроизведения!"
                                   : "Плейлист установлен на объекте воспроизведения!",
                           [] {
                               // The first call removes the dialog, the second this screen. The
                               // error dialogs pop only once, which leaves the screen open for
                               // another try.
                               MainWindowDesktop::PopCurrentWidget();
                               MainWindowDesktop::PopCurrentWidget();
                           });
}

void PlaylistControlWidgetDesktop::HandlerError(const std::shared_ptr<Error>& error)
{
    // The two errors with a text of their own are tested first; whatever is left shows the message
    // it carries.
    if (error->IsCurrentIntervalNotFoundError())
        HandleCurrentPeriodNotFoundError();
    else if (error->IsPlayerControlDisabledError())
        HandleForbiddenError();
    else
        HandleCommonError(error);
}

void PlaylistControlWidgetDesktop::HandleCurrentPeriodNotFoundError()
{
    UserEnvironment::GetSignedInEnvironment([this](std::shared_ptr<UserEnvironment> environment) {
        QString text = "Текущий период воспроизведения не найден.\n"
                       "Войдите в личный кабинет для создания или изменения расписания\n";
        std::string email;
        std::string phone;
        std::string landingUrl;
        // The address line is added only when the call succeeds. Email and phone are filled by the
        // same call but not used here.
        if (environment->GetServerInfo(email, phone, landingUrl))
            text += QString::fromStdString(landingUrl) + "\n";
        ShowNonskippableDialog("Ошибка", text, [] { MainWindowDesktop::PopCurrentWidget(); });
    });
}

void PlaylistControlWidgetDesktop::HandleForbiddenError()
{
    ShowNonskippableDialog("Ошибка", "Управление из плеера запрещено", [] { MainWindowDesktop::PopCurrentWidget(); });
}

void PlaylistControlWidgetDesktop::HandleCommonError(const std::shared_ptr<Error>& error)
{
    ShowNonskippableDialog("Ошибка", QString::fromStdString(error->message),
                           [] { MainWindowDesktop::PopCurrentWidget(); });
}

void PlaylistControlWidgetDesktop::ShowNonskippableDialog(const QString& header, const QString& text,
                                                          std::function<void()> okHandler)
{
    auto* dialog = new NonskippableDialogWidgetDesktop(header, text);
    // The handler is in place before the dialog can be seen. Those passed in this class capture
    // nothing, so they do not depend on this screen still existing.
    dialog->SetOkButtonHandler(std::move(okHandler));
    MainWindowDesktop::PushWidget(dialog);
}

} // namespace UI::Desktop
