#pragma once

#include "support/ShellFixture.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QQuickItem;

namespace UI::Desktop {
class PlayerWidgetDesktop;
class SettingsWidgetDesktop;
} // namespace UI::Desktop

namespace TestSupport {

QString SettingsPath();
// A key of the settings file, read as the program reads it; invalid when it is absent.
QVariant Stored(const QString& key);
// The file's text, read without QSettings, which waits while a write waits for the file's lock.
QByteArray SettingsFileText();
void Store(const QVariantMap& values);
// Runs the event loop until every write the settings screens queued so far has been made.
bool WaitForSettingsWrites();
// The row of a drop-down list of StringDelegate rows that reads `text`, dragged into the list's
// visible part; null when none does.
QQuickItem* RowShowing(QQuickItem* list, const QString& text);

} // namespace TestSupport

// ShellFixture on the settings page of the shell, driven as a user drives it.
class SettingsPageFixture : public ShellFixture {
    Q_OBJECT

protected:
    // A start of the program with the saved sign-in, then its settings page through the side
    // bar; null when that fails.
    UI::Desktop::SettingsWidgetDesktop* OpenSettings();
    // Another page and back again: the settings page is shown anew.
    void ShowAgain();
    // The page's item of that name; fails the test when there is none.
    QQuickItem* PageItem(const QString& objectName) const;
    QVariant PageProperty(const QString& objectName, const char* property) const;
    void ClickSwitchOf(const QString& row);
    // Drags the slider of a row from where it stands to `value` of its range (beyond an end, to
    // that end).
    void DragSlider(const QString& row, double value);
    // Turns the equalizer on when it is off, then opens it with its icon; the panel once it shows
    // the stored values, or null.
    QQuickItem* OpenEqualizer();
    // The amplifier first, then the bands.
    QList<QQuickItem*> EqualizerSliders() const;

    UI::Desktop::PlayerWidgetDesktop* shell = nullptr;
    UI::Desktop::SettingsWidgetDesktop* page = nullptr;

protected slots:
    void init();
    void cleanup();
};
