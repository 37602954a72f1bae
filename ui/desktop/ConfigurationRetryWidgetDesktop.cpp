/*
 * Reloads the playback configuration on request and takes the screen off the stack once that
 * succeeds. The retryRunning flag is set when a load starts and cleared on failure, and both
 * buttons check it.
 */
#include "ui/desktop/ConfigurationRetryWidgetDesktop.h"

#include "core/user_environment/UserEnvironment.h"
#include "ui/desktop/MainWindowDesktop.h"

#include <QPointer>

namespace UI::Desktop {

ConfigurationRetryWidgetDesktop::ConfigurationRetryWidgetDesktop(const QUrl& document, QWidget* parent)
    : BaseWidgetDesktop(parent)
{
    // Both derived screens' documents must name their objects retryButton, cancelButton and
    // fullScreenThrobber, since this shared code looks them up by those names.
    SetSource(document);
    ConnectQmlChild("retryButton", SIGNAL(clicked()), this, SLOT(RetryButtonClicked()));
    ConnectQmlChild("cancelButton", SIGNAL(clicked()), this, SLOT(CancelButtonClicked()));
}

void ConfigurationRetryWidgetDesktop::SetConfigurationLoadedHandler(std::function<void()> handler)
{
    configurationLoadedHandler = std::move(handler);
}

void ConfigurationRetryWidgetDesktop::RetryButtonClicked()
{
    if (retryRunning)
        return;
    Core::UserEnvironment::GetSignedInEnvironment([this](std::shared_ptr<Core::UserEnvironment> environment) {
        // Set inside the callback, once there is an environment to load with; if the callback is
        // not run, the buttons stay usable.
        retryRunning = true;
        ShowThrobber(true);
        // The screen may be gone when the answer comes (the signed-in state ended meanwhile).
        const QPointer<ConfigurationRetryWidgetDesktop> screen(this);
        environment->LoadPlaybackConfiguration(
            [screen](bool, std::string) {
                if (!screen)
                    return;
                // The handler is optional. It is copied first, so that the function being run
                // stays alive even if it replaces the stored one or deletes the screen.
                // retryRunning stays true, which keeps the buttons inert until the screen is gone.
                if (const std::function<void()> handler = screen->configurationLoadedHandler)
                    handler();
                // Its own screen only: one pushed above it meanwhile stays.
                MainWindowDesktop::RemoveWidget(screen);
            },
            [screen](std::shared_ptr<Core::DataTypes::Error>) {
                if (!screen)
                    return;
                // The error itself is not shown; the user simply gets the buttons back and may try
                // again.
                screen->retryRunning = false;
                screen->ShowThrobber(false);
            });
    });
}

void ConfigurationRetryWidgetDesktop::CancelButtonClicked()
{
    if (!retryRunning)
        MainWindowDesktop::PopCurrentWidget();
}

void ConfigurationRetryWidgetDesktop::ShowThrobber(bool shown)
{
    SetPropertyOfChild("fullScreenThrobber", "visible", shown);
}

} // namespace UI::Desktop
