/*
 * Collects a region, a phone number and a city, requests a confirmation code with them and hands
 * all of it to the next screen. The chosen region lives in `server`, which supplies the label and
 * country code shown and goes with the request. Typing a city fills a suggestion box, yet any
 * non-empty city is accepted. The visibility of the full-screen throbber is the busy flag: it goes
 * up before the request, comes down in both callbacks, and is checked before leaving, proceeding
 * or opening the region popup.
 */
#include "ui/desktop/EnterRegistrationDataWidgetDesktop.h"

#include "core/user_environment/UserEnvironment.h"
#include "ui/desktop/ConfirmPhoneNumberWidgetDesktop.h"
#include "ui/desktop/MainWindowDesktop.h"

#include <QPointer>

namespace UI::Desktop {

// The parameters share the members' names and are moved from, so a plain `servers` in this body
// would mean the emptied argument. The methods called here see the members.
EnterRegistrationDataWidgetDesktop::EnterRegistrationDataWidgetDesktop(
    std::vector<std::shared_ptr<Core::DataTypes::Auth::Server>> servers, Core::DataTypes::Auth::Server server,
    QWidget* parent)
    : BaseWidgetDesktop(parent), servers(std::move(servers)), server(std::move(server))
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/auth/sign_up_phone_city_widget.qml"));
    DisplayServers();
    ConnectSignals();
}

void EnterRegistrationDataWidgetDesktop::DisplayServers()
{
    if (FindQmlChild("chooseServerPopup")) {
        // Row n of the model has to stand for servers[n]: the marking below and ServerChanged()
        // use one index for both.
        regionsModel.loadRegions(servers);
        for (size_t index = 0; index < servers.size(); ++index) {
            if (servers[index]->url == server.url)
                regionsModel.setSelected(int(index), true);
        }
        SetPropertyOfChild("chooseServerPopup", "model", QVariant::fromValue<QObject*>(&regionsModel));
    }
    SetPropertyOfChild("phoneInput", "serverText", QString::fromStdString(server.name));
    SetPropertyOfChild("phoneInput", "countryCode", QString::fromStdString(server.phone_country_code));
}

void EnterRegistrationDataWidgetDesktop::ConnectSignals()
{
    ConnectQmlChild("backButton", SIGNAL(clicked()), this, SLOT(BackButtonClicked()));
    ConnectQmlChild("proceedButton", SIGNAL(clicked()), this, SLOT(ProceedButtonClicked()));
    ConnectQmlChild("cityTextInput", SIGNAL(textEntered(QString)), this, SLOT(CityTextInputTextChanged(QString)));
    // Shares the back button's slot: popping this screen uncovers the one beneath it, and the busy
    // check applies here too.
    ConnectQmlChild("signInButton", SIGNAL(clicked()), this, SLOT(BackButtonClicked()));
    ConnectQmlChild("citiesListView", SIGNAL(cityClicked(int)), this, SLOT(CitiesListClicked(int)));
    ConnectQmlChild("phoneInput", SIGNAL(serverClicked()), this, SLOT(ServerClicked()));
    ConnectQmlChild("chooseServerPopup", SIGNAL(serverChanged()), this, SLOT(ServerChanged()));
}

void EnterRegistrationDataWidgetDesktop::BackButtonClicked()
{
    if (PreloaderShown())
        return;
    MainWindowDesktop::PopCurrentWidget();
}

void EnterRegistrationDataWidgetDesktop::ProceedButtonClicked()
{
    if (PreloaderShown())
        return;
    const QString phone = GetPropertyOfChild("phoneInput", "text").toString();
    const QString city = GetPropertyOfChild("cityTextInput", "text").toString();
    // Only the length is checked: nine characters are refused, ten go on.
    if (phone.size() <= 9) {
        SetPropertyOfChild("phoneInput", "isError", true);
        DisplayErrorText("Введите корректные данные");
        return;
    }
    if (city.isEmpty()) {
        SetPropertyOfChild("cityTextInput", "isError", true);
        DisplayErrorText("Введите город");
        return;
    }
    // The code is taken from the displayed field and loses its plus sign: "+7" and "1234567890"
    // are sent as "71234567890".
    const QString countryCode = GetPropertyOfChild("countryCode", "text").toString().remove('+');
    TryToGetPhoneConfirmationCode(city.toStdString(), (countryCode + phone).toStdString());
}

void EnterRegistrationDataWidgetDesktop::CityTextInputTextChanged(QString text)
{
    // An emptied field hides the suggestions without a search.
    if (text.isEmpty()) {
        SetPropertyOfChild("citiesRectangle", "visible", false);
        return;
    }
    const std::vector<std::string> cities = Core::UserEnvironment::SuitableCities(text.toStdString());
    if (cities.empty()) {
        SetPropertyOfChild("citiesRectangle", "visible", false);
        return;
    }
    SetPropertyOfChild("citiesRectangle", "visible", true);
    // A match also hides the error text, whatever it was about, since the fields share one error
    // line.
    SetPropertyOfChild("errorText", "visible", false);
    // The model is a member because QML receives only a pointer to it, and because
    // CitiesListClicked() later reads the chosen name from it by row.
    citiesModel.LoadStrings(cities);
    SetPropertyOfChild("citiesListView", "model", QVariant::fromValue<QObject*>(&citiesModel));
}

// Setting the text shows the box again with the cities that begin with the chosen name; the
// hiding after it wins.
void EnterRegistrationDataWidgetDesktop::CitiesListClicked(int index)
{
    SetPropertyOfChild("cityTextInput", "text", QString::fromStdString(citiesModel.StringAt(index)));
    SetPropertyOfChild("citiesRectangle", "visible", false);
}

void EnterRegistrationDataWidgetDesktop::ServerClicked()
{
    if (PreloaderShown())
        return;
    SetPropertyOfChild("chooseServerPopup", "state", "open");
}

// A click on the marked row unmarks it and keeps the current region.
void EnterRegistrationDataWidgetDesktop::ServerChanged()
{
    SetPropertyOfChild("chooseServerPopup", "state", "close");
    const int index = regionsModel.getSelectedIndex();
    if (index < 0 || index >= int(servers.size()))
        return;
    // The next code request uses this region; the phone number and city already typed stay as they
    // are.
    server = *servers[index];
    SetPropertyOfChild("phoneInput", "serverText", QString::fromStdString(server.name));
    SetPropertyOfChild("phoneInput", "countryCode", QString::fromStdString(server.phone_country_code));
}

void EnterRegistrationDataWidgetDesktop::DisplayErrorText(std::string text)
{
    SetPropertyOfChild("errorText", "text", QString::fromStdString(text));
    SetPropertyOfChild("errorText", "visible", true);
}

void EnterRegistrationDataWidgetDesktop::TryToGetPhoneConfirmationCode(std::string city, std::string phone)
{
    ShowPreloader();
    // The answer may arrive after this screen has been deleted. The pointer is null by then, and
    // both callbacks return without touching the screen.
    QPointer<EnterRegistrationDataWidgetDesktop> screen(this);
    // `asked` is a copy taken now, so the confirmation screen gets the region the code was
    // requested from, whatever `server` holds when the answer comes.
    Core::UserEnvironment::SendConfirmationCode(
        server, phone,
        [screen, asked = server, city, phone](std::string code) {
            if (!screen)
                return;
            // The throbber comes down before the next screen covers this one: left up, it would
            // still block the buttons after a return.
            screen->HidePreloader();
            screen->MoveToConfirmPhoneWidget(asked, city, phone, code);
        },
        [screen](std::shared_ptr<Core::DataTypes::Error> error) {
            if (!screen)
                return;
            screen->HidePreloader();
            screen->HandleError(error);
        });
}

void EnterRegistrationDataWidgetDesktop::MoveToConfirmPhoneWidget(const Core::DataTypes::Auth::Server& server,
                                                                  std::string city, std::string phone,
                                                                  std::string code)
{
    MainWindowDesktop::PushWidget(new ConfirmPhoneNumberWidgetDesktop(server, city, phone, code));
}

void EnterRegistrationDataWidgetDesktop::ShowPreloader()
{
    SetPropertyOfChild("fullscreenThrobber", "visible", true);
}

void EnterRegistrationDataWidgetDesktop::HidePreloader()
{
    SetPropertyOfChild("fullscreenThrobber", "visible", false);
}

bool EnterRegistrationDataWidgetDesktop::PreloaderShown()
{
    return GetPropertyOfChild("fullscreenThrobber", "visible").toBool();
}

void EnterRegistrationDataWidgetDesktop::HandleError(std::shared_ptr<Core::DataTypes::Error> error)
{
    DisplayErrorText(error->message);
}

} // namespace UI::Desktop
