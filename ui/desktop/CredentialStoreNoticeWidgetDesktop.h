#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

namespace UI::Desktop {

// The strip above the pages of the player shell that says the credential store keeps the
// sign-in's secrets locked: the player plays what is stored and waits to talk to the service.
// It is as high as its text needs at its width.
class CredentialStoreNoticeWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit CredentialStoreNoticeWidgetDesktop(QWidget* parent = nullptr);

private slots:
    void FitHeight();
};

} // namespace UI::Desktop
