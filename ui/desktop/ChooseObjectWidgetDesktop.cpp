/*
 * Shows the playback objects passed in by the caller, narrows them by a search text, and signs in
 * to the selected one. The full list never changes; the model holds the rows currently offered, so
 * a selected index always refers to the model and not to the full list. Choosing an object starts
 * the creation of the user environment, during which requestRunning blocks the back and choose
 * buttons. Success opens the player, while an error is shown in place or, for an exported object,
 * in a separate dialog.
 */
#include "ui/desktop/ChooseObjectWidgetDesktop.h"

#include "core/user_environment/UserEnvironment.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/NonskippableDialogWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"

#include <QPointer>

namespace UI::Desktop {

using Core::DataTypes::Auth::PlaybackObject;

ChooseObjectWidgetDesktop::ChooseObjectWidgetDesktop(Core::DataTypes::Auth::Server server, std::string login,
                                                     std::string password,
                                                     std::vector<std::shared_ptr<PlaybackObject>> objects,
                                                     QWidget* parent)
    : BaseWidgetDesktop(parent),
      server(std::move(server)),
      login(std::move(login)),
      password(std::move(password)),
      objects(std::move(objects))
{
    // The document must be loaded before signals are connected and the first rows shown, as both
    // find its objects by name.
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/auth/choose_object_widget.qml"));
    ConnectSignals();
    DisplayInitialPlaybackObjects();
}

void ChooseObjectWidgetDesktop::BackButtonClicked()
{
    if (requestRunning)
        return;
    MainWindowDesktop::PopCurrentWidget();
}

void ChooseObjectWidgetDesktop::ChooseButtonClicked()
{
    if (requestRunning)
        return;
    const int index = objectsModel.getSelectedIndex();
    // The model reports -1 when no row is selected, which is the one case the user is told about;
    // the range check below covers other unusable values silently.
    if (index == -1) {
        DisplayErrorMessage("Выберите объект");
        return;
    }
    if (index < 0 || index >= objectsModel.rowCount())
        return;
    // The object is taken from the model because a search may have replaced its rows. If five
    // objects are narrowed to two, index 1 is the second match, not the second of the five.
    ChooseObject(objectsModel.at(index));
}

void ChooseObjectWidgetDesktop::SearchTextChanged(QString text)
{
    // Clearing the search field restores the full list and removes the search caption that
    // DisplayFilteredPlaybackObjects put up.
    if (text.isEmpty()) {
        CallQmlFunction("hideSearchResultText");
        DisplayInitialPlaybackObjects();
        return;
    }
    DisplayFilteredPlaybackObjects(text);
}

void ChooseObjectWidgetDesktop::ConnectSignals()
{
    ConnectQmlChild("chooseButton", SIGNAL(clicked()), this, SLOT(ChooseButtonClicked()));
    ConnectQmlChild("searchObjectView", SIGNAL(searchTextChanged(QString)), this, SLOT(SearchTextChanged(QString)));
    ConnectQmlChild("backButton", SIGNAL(clicked()), this, SLOT(BackButtonClicked()));
}

void ChooseObjectWidgetDesktop::DisplayInitialPlaybackObjects()
{
    if (objects.empty()) {
        // With no objects there is nothing to search, so the field is disabled and the model is
        // left unset.
        SetPropertyOfChild("searchObjectView", "enabled", false);
        DisplayErrorMessage("Ни одного объекта не загружено.");
        return;
    }
    objectsModel.loadObjects(objects);
    ShowObjects();
}

void ChooseObjectWidgetDesktop::DisplayFilteredPlaybackObjects(QString text)
{
    // Each search runs over the full list, not over the previous matches, so shortening the text
    // brings back objects that a longer text had excluded.
    const std::vector<std::shared_ptr<PlaybackObject>> found = UI::ListModels::ObjectsModel::Matching(objects, text);
    CallQmlFunction("showSearchResultText");
    if (found.empty()) {
        // The rows stay in the model, hidden, with their selection.
        SetPropertyOfChild("objectsListView", "visible", false);
        SetPropertyOfChild("noObjectsFoundText", "visible", true);
        return;
    }
    objectsModel.loadObjects(found);
    ShowObjects();
}

// Also undoes the "nothing found" look, so it has to run after each reload of the model that
// follows an unsuccessful search.
void ChooseObjectWidgetDesktop::ShowObjects()
{
    SetPropertyOfChild("objectsListView", "model", QVariant::fromValue<QObject*>(&objectsModel));
    SetPropertyOfChild("objectsListView", "visible", true);
    SetPropertyOfChild("noObjectsFoundText", "visible", false);
}

void ChooseObjectWidgetDesktop::ChooseObject(const PlaybackObject& object)
{
    // Sets requestRunning before the request starts, so that a second click cannot begin another
    // sign-in.
    ShowPreloader();
    // The callbacks may outlive the screen; the pointer turns null when it is deleted, and they
    // then do nothing.
    QPointer<ChooseObjectWidgetDesktop> self(this);
    Core::UserEnvironment::CreateAndStoreEnvironment(
        server, object, login, password,
        [self](std::shared_ptr<Core::UserEnvironment>) {
            if (!self)
                return;
            self->HidePreloader();
            // Reached by a fresh sign-in: the shell warns to check the local time.
            MainWindowDesktop::PushWidget(new PlayerWidgetDesktop(true));
        },
        [self](std::shared_ptr<Core::DataTypes::Error> error) {
            if (!self)
                return;
            self->HidePreloader();
            self->HandleError(error);
        });
}

// The flag and the throbber change together here and in HidePreloader. The slots test the flag, so
// setting the throbber's property alone would not block them.
void ChooseObjectWidgetDesktop::ShowPreloader()
{
    requestRunning = true;
    SetPropertyOfChild("fullThrobberRectangle", "visible", true);
}

void ChooseObjectWidgetDesktop::HidePreloader()
{
    requestRunning = false;
    SetPropertyOfChild("fullThrobberRectangle", "visible", false);
}

void ChooseObjectWidgetDesktop::DisplayErrorMessage(std::string text)
{
    // Untyped parameters of a QML function are QVariant to Qt's meta-object system, so the text is
    // wrapped as one for the call to match.
    CallQmlFunction("showErrorMessage", Q_ARG(QVariant, QString::fromStdString(text)));
}

void ChooseObjectWidgetDesktop::HandleError(std::shared_ptr<Core::DataTypes::Error> error)
{
    if (error->IsObjectExportedError()) {
        HandleObjectExportedError();
        return;
    }
    DisplayErrorMessage(error->message);
}

// Builds the message from the contacts the server data provides. Empty ones are skipped: with an
// email and a landing_url but no phone, two lines are added.
void ChooseObjectWidgetDesktop::HandleObjectExportedError()
{
    QString subtitle = "Вход в объект воспроизведения невозможен, так как используется выгрузка треков.\n"
                       "Свяжитесь с Вашим менеджером:\n";
    for (const std::string& contact : {server.email, server.phone, server.landing_url}) {
        if (!contact.empty())
            subtitle += "- " + QString::fromStdString(contact) + "\n";
    }
    auto* dialog = new NonskippableDialogWidgetDesktop("Ошибка", subtitle);
    // OK takes the dialog itself off the stack, which brings back this screen so that another
    // object can be chosen.
    dialog->SetOkButtonHandler([] { MainWindowDesktop::PopCurrentWidget(); });
    MainWindowDesktop::PushWidget(dialog);
}

} // namespace UI::Desktop
