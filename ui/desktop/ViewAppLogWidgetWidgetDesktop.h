#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"
#include "ui/list_models/AppLogModel.h"

#include <QString>

namespace UI::Desktop {

// The application log as a list, one row per line, and its copy into a folder the user picks.
// The log of a player that runs for months is large: it is read, and copied, off the GUI thread,
// and only its last part is shown. A task that ends after the viewer has gone reports nothing.
class ViewAppLogWidgetWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit ViewAppLogWidgetWidgetDesktop(QWidget* parent = nullptr);

public slots:
    void BackButtonClicked();
    void ShareButtonClicked();

private:
    void DisplayData();
    void ConnectSignals();
    void ShowCopyError(const QString& message);

    UI::ListModels::AppLogModel logModel;
};

} // namespace UI::Desktop
