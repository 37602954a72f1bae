#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

#include <QString>

#include <functional>

namespace UI::Desktop {

// A full-window question with a confirm and a cancel button. Cancel pops the dialog; confirm
// runs the handler its creator sets, which pops the dialog itself.
class SkippableDialogWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    SkippableDialogWidgetDesktop(QString header, QString subtitle, QWidget* parent = nullptr);

    void SetOkButtonHandler(std::function<void()> handler);

public slots:
    void OkButtonClicked();
    void CancelButtonClicked();

private:
    void SetupText();
    void ConnectSignals();

    const QString header;
    const QString subtitle;
    std::function<void()> okHandler;
};

} // namespace UI::Desktop
