/*
 * Lets the user view, search and change the active playback object. Loading fetches the list
 * through the signed-in environment and keeps it in full; the display methods copy all of it, or
 * the rows that match the search text, into the model behind the QML list. A click leads through a
 * confirmation dialog to the change request, and success reloads the list and then calls the
 * owner's handler. Replies hold the page by QPointer, since it may be gone when they arrive.
 */
#include "ui/desktop/ObjectsWidgetDesktop.h"

#include "core/user_environment/UserEnvironment.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/SkippableDialogWidgetDesktop.h"

#include <QPointer>

namespace UI::Desktop {

using Core::UserEnvironment;
using Core::DataTypes::Auth::PlaybackObject;

// The order matters: the current object is read first because the load checks its player control
// flag, and the QML source is set before signals are connected to its named children.
ObjectsWidgetDesktop::ObjectsWidgetDesktop(QWidget* parent) : BaseWidgetDesktop(parent)
{
    ReadCurrentObject();
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/player/objects/objects_widget.qml"));
    ConnectSignals();
    LoadPlaybackObjects(true);
}

// The handler runs only after a successful change; an empty one is skipped.
void ObjectsWidgetDesktop::SetObjectChangedHandler(std::function<void()> handler)
{
    objectChangedHandler = std::move(handler);
}

// Leaves the old value in place when the environment reports no object, so a caller that must not
// see a stale one resets currentObject first.
void ObjectsWidgetDesktop::ReadCurrentObject()
{
    UserEnvironment::GetSignedInEnvironment([this](std::shared_ptr<UserEnvironment> environment) {
        if (auto object = environment->CurrentPlaybackObject())
            currentObject = object;
    });
}

void ObjectsWidgetDesktop::ConnectSignals()
{
    ConnectQmlChild("objectsListView", SIGNAL(objectClicked(int)), this, SLOT(ObjectsListViewClicked(int)));
    ConnectQmlChild("searchObjectView", SIGNAL(searchTextChanged(QString)), this, SLOT(SearchTextChanged(QString)));
}

// The page is dropped by the shell once the object changed, while the list it asked for then
// may still be on its way.
void ObjectsWidgetDesktop::LoadPlaybackObjects(bool checkPlayerControl)
{
    // With the check on, a current object that disables player control ends the load here: the
    // message is shown and no list is requested. The reload after a change passes false and always
    // asks.
    if (checkPlayerControl && currentObject && currentObject->disable_player_control) {
        CallQmlFunction("showPlayerControlDisabledMessage");
        return;
    }
    QPointer<ObjectsWidgetDesktop> self(this);
    UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment> environment) {
        SetPreloaderVisible(true);
        environment->PlaybackObjects(
            [self](UserEnvironment::PlaybackObjectList received) {
                if (!self)
                    return;
                self->SetPreloaderVisible(false);
                self->objects = std::move(received);
                self->DisplayObjects();
            },
            [self](std::shared_ptr<Core::DataTypes::Error> error) {
                if (!self)
                    return;
                self->SetPreloaderVisible(false);
                self->HandleError(error);
            });
    });
}

// A text typed while the list was on its way keeps filtering the list that came.
void ObjectsWidgetDesktop::DisplayObjects()
{
    const QString text = GetPropertyOfChild("searchObjectView", "text").toString();
    if (text.isEmpty())
        DisplayAllObjects();
    else
        DisplayFoundObjects(text);
}

void ObjectsWidgetDesktop::DisplayAllObjects()
{
    if (objects.empty()) {
        CallQmlFunction("showErrorMessage", Q_ARG(QVariant, QString("Ни одного объекта не загружено")));
        return;
    }
    ReadCurrentObject();
    // Without a current object there is no row to select, so the model and the view stay as they
    // were.
    if (!currentObject)
        return;
    objectsModel.loadObjects(objects);
    objectsModel.setSelected(*currentObject);
    SetPropertyOfChild("objectsListView", "model", QVariant::fromValue<QObject*>(&objectsModel));
}

void ObjectsWidgetDesktop::SearchTextChanged(QString text)
{
    if (text.isEmpty()) {
        CallQmlFunction("hideSearchResultText");
        DisplayAllObjects();
        return;
    }
    DisplayFoundObjects(text);
}

void ObjectsWidgetDesktop::DisplayFoundObjects(const QString& text)
{
    // Filters the full list, not the rows on screen, so deleting a letter can bring objects back.
    const std::vector<std::shared_ptr<PlaybackObject>> found = UI::ListModels::ObjectsModel::Matching(objects, text);
    CallQmlFunction("showSearchResultText");
    if (found.empty()) {
        SetPropertyOfChild("objectsListView", "visible", false);
        SetPropertyOfChild("noObjectsFoundText", "visible", true);
        return;
    }
    objectsModel.loadObjects(found);
    if (currentObject)
        objectsModel.setSelected(*currentObject);
    SetPropertyOfChild("objectsListView", "model", QVariant::fromValue<QObject*>(&objectsModel));
    SetPropertyOfChild("objectsListView", "visible", true);
    SetPropertyOfChild("noObjectsFoundText", "visible", false);
}

void ObjectsWidgetDesktop::ObjectsListViewClicked(int index)
{
    // The index is a row of the list shown, which may be filtered, so this is only an outer bound.
    // With 5 objects and 2 matches, row 3 passes here but ChangePlaybackObject rejects it against
    // the model's 2 rows.
    if (index < 0 || index >= int(objects.size()))
        return;
    auto* dialog = new SkippableDialogWidgetDesktop(
        "Смена объекта", "Вы уверены, что хотите сменить активный объект воспроизведения?");
    // The dialog is popped even if the page is gone by then; only the change itself needs the
    // page.
    dialog->SetOkButtonHandler([self = QPointer<ObjectsWidgetDesktop>(this), index] {
        MainWindowDesktop::PopCurrentWidget();
        if (self)
            self->ChangePlaybackObject(index);
    });
    MainWindowDesktop::PushWidget(dialog);
}

void ObjectsWidgetDesktop::ChangePlaybackObject(int index)
{
    if (index < 0 || index >= objectsModel.rowCount())
        return;
    // Taken from the model, not from objects: in a filtered list row 0 may be the third object of
    // the full list.
    const PlaybackObject chosen = objectsModel.at(index);
    QPointer<ObjectsWidgetDesktop> self(this);
    UserEnvironment::GetSignedInEnvironment([&](std::shared_ptr<UserEnvironment> environment) {
        SetPreloaderVisible(true);
        environment->ChoosePlaybackObject(
            chosen,
            [self] {
                if (!self)
                    return;
                // Reset first, because ReadCurrentObject would otherwise keep the previous object
                // if the environment had none.
                self->currentObject.reset();
                self->ReadCurrentObject();
                self->SetPreloaderVisible(false);
                // Starts before the handler, as the page may not be touched after it.
                self->LoadPlaybackObjects(false);
                // A copy: the shell drops this page while the handler runs.
                if (const std::function<void()> handler = self->objectChangedHandler)
                    handler();
            },
            [self](std::shared_ptr<Core::DataTypes::Error> error) {
                if (!self)
                    return;
                self->SetPreloaderVisible(false);
                self->HandleError(error);
            });
    });
}

// The shell's own listener answers an exported object with its dialog.
void ObjectsWidgetDesktop::HandleError(const std::shared_ptr<Core::DataTypes::Error>& error)
{
    if (error->IsObjectExportedError())
        return;
    if (error->IsPlayerControlDisabledError()) {
        CallQmlFunction("showPlayerControlDisabledMessage");
        return;
    }
    CallQmlFunction("showErrorMessage", Q_ARG(QVariant, QString::fromStdString(error->message)));
}

// Each request shows the throbber before asking, and both its callbacks hide it before doing
// anything else with the page.
void ObjectsWidgetDesktop::SetPreloaderVisible(bool visible)
{
    SetPropertyOfChild("fullScreenThrobber", "visible", visible);
}

} // namespace UI::Desktop
