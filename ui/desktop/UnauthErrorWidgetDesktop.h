#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

#include <QString>

namespace UI::Desktop {

// Tells the user that the account can no longer be used here. OK ends the signed-in state
// without asking the server and shows the sign-in screen.
class UnauthErrorWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    UnauthErrorWidgetDesktop(QString header, QString subtitle, QWidget* parent = nullptr);
    // The subtitle is the support phone of the saved server (ContactUsText) or empty.
    UnauthErrorWidgetDesktop(QString header, bool withContacts, QWidget* parent = nullptr);

public slots:
    void OkButtonClicked();

private:
    // "Свяжитесь с нами по номеру " and the saved server's phone; empty without one.
    static QString ContactUsText();
    void SetupText();
    void ConnectSignals();

    const QString header;
    const QString subtitle;
};

} // namespace UI::Desktop
