#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

#include <functional>

namespace UI::Desktop {

// What the two screens that ask for the configuration again share; they differ only in their
// documents. "Повторить" loads the configuration, "Отмена" leaves. While a load runs both
// buttons do nothing, so that the screen never leaves the stack twice.
class ConfigurationRetryWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    // Runs after a successful load, before the screen leaves the stack.
    void SetConfigurationLoadedHandler(std::function<void()> handler);

public slots:
    void RetryButtonClicked();
    void CancelButtonClicked();

protected:
    ConfigurationRetryWidgetDesktop(const QUrl& document, QWidget* parent);

private:
    void ShowThrobber(bool shown);

    std::function<void()> configurationLoadedHandler;
    bool retryRunning = false;
};

} // namespace UI::Desktop
