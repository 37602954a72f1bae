#include "ui/desktop/CredentialStoreLockedWidgetDesktop.h"

#include "core/database/CredentialStore.h"
#include "core/utilities/TestBuildLimits.h"

#include <QPointer>

namespace UI::Desktop {

namespace {

const int kRetryMs = 5000;

} // namespace

CredentialStoreLockedWidgetDesktop::CredentialStoreLockedWidgetDesktop(
    std::function<void(Core::UserEnvironment::SavedSignIn)> readableHandler, QWidget* parent)
    : BaseWidgetDesktop(parent)
    , readableHandler(std::move(readableHandler))
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/credential_store_locked_widget.qml"));
    connect(&retryTimer, &QTimer::timeout, this, &CredentialStoreLockedWidgetDesktop::AskStoreAgain);
    retryTimer.start(int(Core::Utilities::TestBuildLimits::Limit("PLAYER_CREDENTIAL_STORE_RETRY_MS", kRetryMs)));
    Core::DataBase::CredentialStore::ConnectChanges(this, SLOT(AskStoreAgain()));
}

// One question at a time: an unlock prompt of the store may keep one open for long.
void CredentialStoreLockedWidgetDesktop::AskStoreAgain()
{
    if (asking || !readableHandler)
        return;
    asking = true;
    const QPointer<CredentialStoreLockedWidgetDesktop> screen(this);
    Core::UserEnvironment::RestoreFromSavedData([screen](Core::UserEnvironment::SavedSignIn saved) {
        if (!screen)
            return;
        screen->asking = false;
        if (saved == Core::UserEnvironment::SavedSignIn::StoreUnreadable || !screen->readableHandler)
            return;
        screen->retryTimer.stop();
        // Once only, also when the handler takes this screen off the stack.
        const auto handler = std::move(screen->readableHandler);
        screen->readableHandler = nullptr;
        handler(saved);
    });
}

} // namespace UI::Desktop
