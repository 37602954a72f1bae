/*
 * Puts a header and a subtitle into a QML dialog and routes its two buttons: confirm calls a
 * replaceable handler, cancel leaves the dialog without calling it. Until a handler is set,
 * confirm does nothing.
 */
#include "ui/desktop/SkippableDialogWidgetDesktop.h"

#include "ui/desktop/MainWindowDesktop.h"

namespace UI::Desktop {

SkippableDialogWidgetDesktop::SkippableDialogWidgetDesktop(QString header, QString subtitle, QWidget* parent)
    : BaseWidgetDesktop(parent), header(std::move(header)), subtitle(std::move(subtitle))
{
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/skippable_dialog_widget.qml"));
    // Inside this constructor the names header and subtitle mean the parameters, already moved
    // from; SetupText, being a method, reads the members.
    SetupText();
    ConnectSignals();
}

void SkippableDialogWidgetDesktop::SetOkButtonHandler(std::function<void()> handler)
{
    okHandler = std::move(handler);
}

void SkippableDialogWidgetDesktop::OkButtonClicked()
{
    // A copy: the handler may replace itself while it runs.
    if (const std::function<void()> handler = okHandler)
        handler();
}

void SkippableDialogWidgetDesktop::CancelButtonClicked()
{
    MainWindowDesktop::PopCurrentWidget();
}

void SkippableDialogWidgetDesktop::SetupText()
{
    SetPropertyOfChild("headerText", "text", header);
    SetPropertyOfChild("subtitleText", "text", subtitle);
}

void SkippableDialogWidgetDesktop::ConnectSignals()
{
    ConnectQmlChild("okButton", SIGNAL(clicked()), this, SLOT(OkButtonClicked()));
    ConnectQmlChild("cancelButton", SIGNAL(clicked()), this, SLOT(CancelButtonClicked()));
}

} // namespace UI::Desktop
