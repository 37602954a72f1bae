#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

#include <QString>

#include <functional>

namespace UI::Desktop {

// A full-window message with a header, a subtitle and one OK button. It never pops itself:
// the handler that its creator sets decides what OK does.
class NonskippableDialogWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    NonskippableDialogWidgetDesktop(QString header, QString subtitle, QWidget* parent = nullptr);

    void SetOkButtonHandler(std::function<void()> handler);

public slots:
    void OkButtonClicked();

private:
    void SetupText();
    void ConnectSignals();

    const QString header;
    const QString subtitle;
    std::function<void()> okHandler;
};

} // namespace UI::Desktop
