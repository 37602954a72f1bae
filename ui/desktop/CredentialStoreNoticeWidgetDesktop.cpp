#include "ui/desktop/CredentialStoreNoticeWidgetDesktop.h"

#include "core/database/CredentialStoreUnlock.h"

#include <QtMath>

namespace UI::Desktop {

namespace {

// Above and below the notice inside the strip.
const int kMargins = 12 + 4;

} // namespace

CredentialStoreNoticeWidgetDesktop::CredentialStoreNoticeWidgetDesktop(Kind kind, QWidget* parent)
    : BaseWidgetDesktop(parent)
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/credential_store_notice_widget.qml"));
    SetPropertyOfRoot("signInNotRemembered", kind == Kind::SignInNotRemembered);
    // After the quick widget's resize that changed the height has ended: a resize from inside it
    // leaves the QML root at the height it had, and the text cut off.
    ConnectQmlChild("credentialStoreNotice", SIGNAL(heightChanged()), this, SLOT(FitHeight()), Qt::QueuedConnection);
    ConnectQmlChild("unlockButton", SIGNAL(clicked()), this, SLOT(UnlockButtonClicked()));
    FitHeight();
}

void CredentialStoreNoticeWidgetDesktop::UnlockButtonClicked()
{
    Core::DataBase::CredentialStoreUnlock::Ask();
}

void CredentialStoreNoticeWidgetDesktop::FitHeight()
{
    setFixedHeight(qCeil(GetPropertyOfChild("credentialStoreNotice", "height").toReal()) + kMargins);
}

} // namespace UI::Desktop
