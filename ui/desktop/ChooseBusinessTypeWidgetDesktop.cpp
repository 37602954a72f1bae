/*
 * Requests the server's business types as soon as the screen is built and lets the user pick one,
 * retry a failed load or skip. Each load shows the throbber and ends in one of two callbacks,
 * which hide it and then show either the list or the error. The throbber's visible property
 * doubles as the busy flag that the three button slots test first. The chosen type is handed to
 * the music style screen, while skipping leads straight to the success screen.
 */
#include "ui/desktop/ChooseBusinessTypeWidgetDesktop.h"

#include "core/user_environment/UserEnvironment.h"
#include "ui/desktop/ChooseMusicStyleWidgetDesktop.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/SignUpSuccessWidgetDesktop.h"

#include <QPointer>

namespace UI::Desktop {

ChooseBusinessTypeWidgetDesktop::ChooseBusinessTypeWidgetDesktop(Core::DataTypes::Auth::Server server,
                                                                 std::string city, QWidget* parent)
    : BaseWidgetDesktop(parent), server(std::move(server)), city(std::move(city))
{
    // The document has to be loaded first, because the connections and the throbber below look up
    // its objects by name.
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/auth/sign_up_business_type_widget.qml"));
    ConnectQmlChild("proceedButton", SIGNAL(clicked()), this, SLOT(ProceedButtonClicked()));
    ConnectQmlChild("retryButton", SIGNAL(clicked()), this, SLOT(RetryButtonClicked()));
    ConnectQmlChild("skipButton", SIGNAL(clicked()), this, SLOT(SkipButtonClicked()));
    LoadBusinessTypes();
}

void ChooseBusinessTypeWidgetDesktop::LoadBusinessTypes()
{
    ShowPreloader();
    // The reply may come after the screen has been deleted. QPointer then reads as null, and both
    // callbacks return without touching it.
    QPointer<ChooseBusinessTypeWidgetDesktop> screen(this);
    Core::UserEnvironment::BusinessTypes(
        server,
        [screen](std::vector<std::shared_ptr<Core::DataTypes::Auth::BusinessType>> types) {
            if (!screen)
                return;
            // The vector is kept beside the model because ProceedButtonClicked uses the model's
            // selected index to look up the type here.
            screen->businessTypes = std::move(types);
            screen->HidePreloader();
            screen->DisplayBusinessTypes();
        },
        [screen](std::shared_ptr<Core::DataTypes::Error> error) {
            if (!screen)
                return;
            screen->HidePreloader();
            screen->DisplayLoadError(error->message);
        });
}

void ChooseBusinessTypeWidgetDesktop::DisplayBusinessTypes()
{
    if (businessTypes.empty()) {
        DisplayLoadError("Не загружены типы бизнеса");
        return;
    }
    // An empty list never gets here: it counts as a failed load, so the user is offered a retry
    // instead of a blank list.
    model.loadBusinessTypes(businessTypes);
    SetPropertyOfChild("businessTypesListView", "model", QVariant::fromValue<QObject*>(&model));
}

void ChooseBusinessTypeWidgetDesktop::ProceedButtonClicked()
{
    if (PreloaderShown())
        return;
    const int index = model.getSelectedIndex();
    // A negative index means nothing is selected, and it must be stopped here before it is used as
    // a vector index.
    if (index < 0) {
        DisplayErrorText("Выберите тип бизнеса");
        return;
    }
    MainWindowDesktop::PushWidget(new ChooseMusicStyleWidgetDesktop(server, *businessTypes[index], city));
}

void ChooseBusinessTypeWidgetDesktop::RetryButtonClicked()
{
    if (PreloaderShown())
        return;
    // Clears what DisplayLoadError set, both the "loadFailed" state and the error text, so that
    // the old failure does not stay on view during the new request.
    SetPropertyOfRoot("state", QString());
    SetPropertyOfChild("errorText", "visible", false);
    LoadBusinessTypes();
}

void ChooseBusinessTypeWidgetDesktop::SkipButtonClicked()
{
    if (PreloaderShown())
        return;
    MainWindowDesktop::PushWidget(new SignUpSuccessWidgetDesktop(city));
}

void ChooseBusinessTypeWidgetDesktop::DisplayLoadError(std::string text)
{
    DisplayErrorText(std::move(text));
    SetPropertyOfRoot("state", QString("loadFailed"));
}

void ChooseBusinessTypeWidgetDesktop::DisplayErrorText(std::string text)
{
    SetPropertyOfChild("errorText", "text", QString::fromStdString(text));
    SetPropertyOfChild("errorText", "visible", true);
}

void ChooseBusinessTypeWidgetDesktop::ShowPreloader()
{
    SetPropertyOfChild("fullScreenThrobber", "visible", true);
}

void ChooseBusinessTypeWidgetDesktop::HidePreloader()
{
    SetPropertyOfChild("fullScreenThrobber", "visible", false);
}

bool ChooseBusinessTypeWidgetDesktop::PreloaderShown()
{
    return GetPropertyOfChild("fullScreenThrobber", "visible").toBool();
}

} // namespace UI::Desktop
