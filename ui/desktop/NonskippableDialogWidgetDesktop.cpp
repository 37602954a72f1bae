/*
 * Shows a fixed header and subtitle with one OK button and passes the click to a replaceable
 * handler; with none set, a click does nothing. The document is loaded first, since its children
 * are found by name.
 */
#include "ui/desktop/NonskippableDialogWidgetDesktop.h"

namespace UI::Desktop {

NonskippableDialogWidgetDesktop::NonskippableDialogWidgetDesktop(QString header, QString subtitle, QWidget* parent)
    : BaseWidgetDesktop(parent), header(std::move(header)), subtitle(std::move(subtitle))
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/nonskippable_dialog_widget.qml"));
    // Reads the members: the constructor's parameters of the same names have been moved from.
    SetupText();
    ConnectSignals();
}

void NonskippableDialogWidgetDesktop::SetOkButtonHandler(std::function<void()> handler)
{
    okHandler = std::move(handler);
}

void NonskippableDialogWidgetDesktop::OkButtonClicked()
{
    // A copy: the handler may replace itself while it runs.
    if (const std::function<void()> handler = okHandler)
        handler();
}

void NonskippableDialogWidgetDesktop::SetupText()
{
    SetPropertyOfChild("headerText", "text", header);
    SetPropertyOfChild("subtitleText", "text", subtitle);
}

void NonskippableDialogWidgetDesktop::ConnectSignals()
{
    ConnectQmlChild("okButton", SIGNAL(clicked()), this, SLOT(OkButtonClicked()));
}

} // namespace UI::Desktop
