#pragma once

#include "support/AuthScreensFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class QQuickItem;
class QWidget;

namespace UI::Desktop {
class EnterRegistrationDataWidgetDesktop;
class ConfirmPhoneNumberWidgetDesktop;
class ChooseBusinessTypeWidgetDesktop;
class ChooseMusicStyleWidgetDesktop;
} // namespace UI::Desktop

// The registration screens, reached from the sign-in screen of the main window. The service
// lists three servers:
//   "Россия", "+7", the stand-in over HTTP, primary: the sign-in screen's choice;
//   "Армения", "+374", the stand-in over TLS;
//   "Казахстан", no country code, a port that refuses connections.
// It offers three business types and six music styles.
class RegistrationScreens : public AuthScreensFixture {
    Q_OBJECT

protected:
    QJsonObject ServiceState() const override;

    template <typename Screen>
    Screen* TopAs() const { return qobject_cast<Screen*>(Top()); }

    // "Зарегистрироваться" on the sign-in screen: the registration-data screen, shown.
    UI::Desktop::EnterRegistrationDataWidgetDesktop* OpenRegistration();
    // Through the first screen with this number and city: the confirmation screen, shown, with
    // the stand-in's log emptied.
    UI::Desktop::ConfirmPhoneNumberWidgetDesktop* OpenConfirmation(const QString& digits = "9161234567",
                                                                   const QString& city = "Москва");
    // Registered with the right code: the business-type screen, its list shown, the log emptied.
    UI::Desktop::ChooseBusinessTypeWidgetDesktop* OpenBusinessTypes();
    // With the business type of this row chosen: the music-style screen, its chips shown.
    UI::Desktop::ChooseMusicStyleWidgetDesktop* OpenMusicStyles(int businessType = 0);

    // The region of that name, chosen in the popup of the registration-data screen.
    void ChooseRegion(const QString& name);
    // Types the city and, when suggestions show, picks the one that is this city, as a user
    // does to close them.
    void EnterCity(const QString& city);
    void ClickStyles(const QStringList& names);
    // Selects all the text of the field and deletes it.
    void ClearField(const QString& objectName);
    // A button pressed with the keyboard, as Tab and Space reach it behind a preloader.
    void PressWithKeyboard(QQuickItem* button);

    // The first visible text item below `item` that shows exactly `text`; null when none does.
    static QQuickItem* FindText(QQuickItem* item, const QString& text);
    // The texts shown inside a list or flow, top to bottom and left to right.
    static QStringList RowTexts(QQuickItem* view);

    // A field of a form-encoded request body.
    static QString FormValue(const StandInService::Request& request, const QString& key);
};
