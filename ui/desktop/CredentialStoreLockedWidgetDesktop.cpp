/*
 * Builds the waiting screen from a QML document, a text that depends on the autoplay setting, and
 * two buttons. The unlock button repeats the request to the desktop and leaves the screen as it
 * is. The sign-in button changes nothing by itself: it puts a dialog on top, and only the dialog's
 * OK handler clears the stored environment and then replaces the widgets with the intro.
 */
#include "ui/desktop/CredentialStoreLockedWidgetDesktop.h"

#include "core/database/CredentialStoreUnlock.h"
#include "core/settings/Settings.h"
#include "core/user_environment/UserEnvironment.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/SkippableDialogWidgetDesktop.h"

namespace UI::Desktop {

CredentialStoreLockedWidgetDesktop::CredentialStoreLockedWidgetDesktop(QWidget* parent) : BaseWidgetDesktop(parent)
{
    // The document has to be loaded first: the text and both connections look up its objects by
    // name.
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/credential_store_locked_widget.qml"));
    SetupText();
    ConnectSignals();
}

// Playback starts by itself only when the settings say so: nothing is stored that the start
// timer of a start at login could play.
void CredentialStoreLockedWidgetDesktop::SetupText()
{
    // Ends with a space because one of the two endings below is appended directly.
    const QString waiting = "Вход в плеер сохранён, но его пароль хранится в системном хранилище паролей, "
                            "а оно заблокировано или ещё не запущено.\n\n"
                            "Плеер ждёт хранилище и проверяет его каждые несколько секунд. ";
    const QString then = Core::Settings::AutoPlayOnAppStart()
        ? "Как только оно откроется, воспроизведение начнётся само: ничего нажимать не нужно."
        : "Как только оно откроется, появится экран плеера. Воспроизведение при запуске выключено в "
          "настройках: музыку нужно будет включить кнопкой воспроизведения.";
    SetPropertyOfChild("subtitleText", "text", waiting + then);
}

void CredentialStoreLockedWidgetDesktop::ConnectSignals()
{
    ConnectQmlChild("signInAgainButton", SIGNAL(clicked()), this, SLOT(SignInAgainButtonClicked()));
    ConnectQmlChild("unlockButton", SIGNAL(clicked()), this, SLOT(UnlockButtonClicked()));
}

void CredentialStoreLockedWidgetDesktop::UnlockButtonClicked()
{
    Core::DataBase::CredentialStoreUnlock::Ask();
}

// The saved sign-in goes as at the end of any signed-in state, without the sign-out request,
// which needs the token.
void CredentialStoreLockedWidgetDesktop::SignInAgainButtonClicked()
{
    auto* dialog = new SkippableDialogWidgetDesktop(
        "Войти заново", "Сохранённый вход будет удалён, и плеер покажет экран входа. Для входа понадобятся логин "
                        "и пароль от личного кабинета. Пока хранилище паролей заблокировано, новый вход действует "
                        "только до закрытия плеера.");
    // The handler captures nothing, so it does not depend on this screen, which is among the
    // widgets it pops.
    dialog->SetOkButtonHandler([] {
        Core::UserEnvironment::GetSignedInEnvironment([](std::shared_ptr<Core::UserEnvironment> environment) {
            environment->ClearStoredEnvironmentWithoutSigningOut();
        });
        MainWindowDesktop::PopAllWidgetsAndShowIntro();
    });
    MainWindowDesktop::PushWidget(dialog);
}

} // namespace UI::Desktop
