#include "ui/desktop/CredentialStoreNoticeWidgetDesktop.h"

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
    ConnectQmlChild("credentialStoreNotice", SIGNAL(heightChanged()), this, SLOT(FitHeight()));
    FitHeight();
}

void CredentialStoreNoticeWidgetDesktop::FitHeight()
{
    setFixedHeight(qCeil(GetPropertyOfChild("credentialStoreNotice", "height").toReal()) + kMargins);
}

} // namespace UI::Desktop
