#pragma once

#include "core/data_types/Server.h"
#include "support/AccountsFixture.h"
#include "support/LoopbackCertificate.h"
#include "ui/desktop/MainWindowDesktop.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QQuickItem;
class QStackedWidget;
class QWidget;

namespace UI::Desktop {
class EnterRegistrationDataWidgetDesktop;
class ConfirmPhoneNumberWidgetDesktop;
class ChooseBusinessTypeWidgetDesktop;
class ChooseMusicStyleWidgetDesktop;
} // namespace UI::Desktop

// The registration screens in the real main window against the stand-in service, which serves
// over plain HTTP and over TLS with a trusted loopback certificate. The sign-in screen's servers:
//   0 "Россия", "+7", the stand-in over HTTP (chosen on the sign-in screen);
//   1 "Армения", "+374", the stand-in over TLS;
//   2 "Казахстан", no country code, a port that refuses connections.
class RegistrationScreens : public AccountsFixture {
    Q_OBJECT

protected:
    // The accounts of the stand-in with three business types and six music styles.
    QJsonObject ServiceState() const override;

    QStackedWidget* Stack() const;
    QWidget* Current() const;
    template <typename Screen>
    Screen* CurrentAs() const { return qobject_cast<Screen*>(Current()); }

    // Pushes the first registration screen as the sign-in screen does, and waits until it shows.
    UI::Desktop::EnterRegistrationDataWidgetDesktop* OpenRegistration(int chosenServer = 0);
    // Through the first screen with this number and city: the confirmation screen, shown.
    UI::Desktop::ConfirmPhoneNumberWidgetDesktop* OpenConfirmation(const QString& digits = "9161234567",
                                                                   const QString& city = "Москва");
    // Registered through the confirmation screen: the business-type screen, its list shown.
    UI::Desktop::ChooseBusinessTypeWidgetDesktop* OpenBusinessTypes();
    // With the business type of this row chosen: the music-style screen, its chips shown.
    UI::Desktop::ChooseMusicStyleWidgetDesktop* OpenMusicStyles(int businessType = 0);
    static void ClickStyles(UI::Desktop::ChooseMusicStyleWidgetDesktop* screen, const QStringList& names);

    // The text fields of the screens have no name of their own: a click on the control gives its
    // field the keyboard, as a user's click does.
    static void TypeInto(QQuickItem* control, const QString& text);
    static void ClearField(QQuickItem* control);
    // A button pressed with the keyboard, as Tab and Space reach it behind a preloader.
    static void PressWithKeyboard(QQuickItem* button);
    // Types the city into the registration-data screen and, when suggestions show, picks the
    // one that is this city, as a user does to close them.
    static void EnterCity(QWidget* screen, const QString& city);
    // The first visible text item below `item` that shows exactly `text`; null when none does.
    static QQuickItem* FindText(QQuickItem* item, const QString& text);
    // The texts of the visible rows of a list or flow, top to bottom and left to right.
    static QStringList RowTexts(QQuickItem* view);
    static QString Text(QQuickItem* item);

    // Saves the screenshot of the window and checks that it shows a screen of the theme.
    void CheckScreenshot(const QString& name);

    // The requests whose path ends with `suffix`.
    std::vector<StandInService::Request> RequestsTo(const QByteArray& suffix) const;
    static QString FormValue(const StandInService::Request& request, const QString& key);

    std::vector<std::shared_ptr<Core::DataTypes::Auth::Server>> servers;
    std::unique_ptr<UI::Desktop::MainWindowDesktop> window;

protected slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

private:
    TestSupport::LoopbackCertificate certificate;
};

// Lets the screens released by the stack go.
void ReleasePoppedScreens();
