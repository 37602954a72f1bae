#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

namespace UI::Desktop {

// Shown at start while a sign-in is saved but nothing is stored to play and the credential store
// cannot give the secrets. The user environment waits for the store meanwhile; the main window
// takes this screen away once the store has answered. "Разблокировать" asks the desktop for the
// store's dialog again. For a store that will never open,
// "Войти заново" gives the saved sign-in up, after a confirmation, and leads to the sign-in
// screen; a sign-in there while the store stays closed holds for this run.
class CredentialStoreLockedWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit CredentialStoreLockedWidgetDesktop(QWidget* parent = nullptr);

public slots:
    void SignInAgainButtonClicked();
    void UnlockButtonClicked();

private:
    void SetupText();
    void ConnectSignals();
};

} // namespace UI::Desktop
