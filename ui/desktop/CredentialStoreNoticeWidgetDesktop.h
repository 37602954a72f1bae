#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

namespace UI::Desktop {

// The strip above the pages of the player shell that says what the credential store keeps from
// the player: the saved sign-in's secrets, while the player plays what is stored and waits to
// talk to the service; or the secrets of a new sign-in, which then holds for this run only.
// It is as high as its text needs at its width. While the player waits for the store, its
// "Разблокировать" asks the desktop for the store's dialog again.
class CredentialStoreNoticeWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    enum class Kind { WaitingForStore, SignInNotRemembered };

    explicit CredentialStoreNoticeWidgetDesktop(Kind kind, QWidget* parent = nullptr);

private slots:
    void FitHeight();
    void UnlockButtonClicked();
};

} // namespace UI::Desktop
