/*
 * Loads the music styles from the server, lets the user mark several, and sends the marked ones
 * through the signed-in environment. Loading and sending share one throbber, whose visible
 * property is also the busy flag that the button slots check. The loaded styles are held both in
 * the model, which tracks the selection, and in a vector that turns selected rows back into
 * styles. Skipping and a successful send end in the same step, the success screen.
 */
#include "ui/desktop/ChooseMusicStyleWidgetDesktop.h"

#include "core/user_environment/UserEnvironment.h"
#include "ui/desktop/MainWindowDesktop.h"
#include "ui/desktop/SignUpSuccessWidgetDesktop.h"

#include <QPointer>

namespace UI::Desktop {

ChooseMusicStyleWidgetDesktop::ChooseMusicStyleWidgetDesktop(Core::DataTypes::Auth::Server server,
                                                             Core::DataTypes::Auth::BusinessType businessType,
                                                             std::string city, QWidget* parent)
    : BaseWidgetDesktop(parent), server(std::move(server)), businessType(std::move(businessType)),
      city(std::move(city))
{
    // The order matters: the document supplies the named objects that the connections need, and
    // the load comes last because it shows the throbber and its replies write to those objects.
    SetSource(QUrl("qrc:/ui_kit/screens/desktop/auth/sign_up_music_styles_widget.qml"));
    ConnectQmlChild("backButton", SIGNAL(clicked()), this, SLOT(BackButtonClicked()));
    ConnectQmlChild("chooseButton", SIGNAL(clicked()), this, SLOT(ChooseButtonClicked()));
    ConnectQmlChild("skipButton", SIGNAL(clicked()), this, SLOT(SkipButtonClicked()));
    LoadMusicStyles();
}

void ChooseMusicStyleWidgetDesktop::LoadMusicStyles()
{
    ShowPreloader();
    // A guarded pointer, since the user may have left the screen before the server answers; a
    // deleted screen reads as null and the reply is dropped.
    QPointer<ChooseMusicStyleWidgetDesktop> screen(this);
    Core::UserEnvironment::MusicStyles(
        server,
        [screen](std::vector<std::shared_ptr<Core::DataTypes::Auth::MusicStyle>> styles) {
            if (!screen)
                return;
            screen->HidePreloader();
            screen->DisplayMusicStyles(std::move(styles));
        },
        [screen](std::shared_ptr<Core::DataTypes::Error> error) {
            if (!screen)
                return;
            // A failed load leaves the list unfilled and shows the message. There is no retry
            // here, but back and skip work again once the throbber is hidden.
            screen->HidePreloader();
            screen->DisplayErrorText(error->message);
        });
}

// Keeps the styles before giving them to the model, so that row numbers from the model and
// positions in musicStyles refer to the same list. With an empty list the view gets no model and
// only the message appears.
void ChooseMusicStyleWidgetDesktop::DisplayMusicStyles(
    std::vector<std::shared_ptr<Core::DataTypes::Auth::MusicStyle>> styles)
{
    musicStyles = std::move(styles);
    if (musicStyles.empty()) {
        DisplayErrorText("Не загружены музыкальные жанры");
        return;
    }
    model.loadMusicStyles(musicStyles);
    // QML takes a C++ model as a QObject pointer, hence the explicit type. The model stays a
    // member of the screen, and the view merely refers to it.
    SetPropertyOfChild("styleFlowRepeater", "model", QVariant::fromValue<QObject*>(&model));
}

void ChooseMusicStyleWidgetDesktop::BackButtonClicked()
{
    if (PreloaderShown())
        return;
    MainWindowDesktop::PopCurrentWidget();
}

void ChooseMusicStyleWidgetDesktop::ChooseButtonClicked()
{
    if (PreloaderShown())
        return;
    const std::vector<int> rows = model.getSelectedIndexes();
    // Two selected rows give the message and send nothing; three are enough to go on.
    if (rows.size() < 3) {
        DisplayErrorText("Выберите музыкальные жанры");
        return;
    }
    std::vector<std::shared_ptr<Core::DataTypes::Auth::MusicStyle>> styles;
    // Turns row numbers into styles: rows 0, 2 and 5 give the first, third and sixth loaded style.
    // The bounds check keeps a row past the end from reading outside the vector.
    for (int row : rows) {
        if (row < int(musicStyles.size()))
            styles.push_back(musicStyles[row]);
    }
    SendMusicStyles(std::move(styles));
}

// Without a user environment nothing is sent, and nothing shows that it would be.
void ChooseMusicStyleWidgetDesktop::SendMusicStyles(std::vector<std::shared_ptr<Core::DataTypes::Auth::MusicStyle>> styles)
{
    QPointer<ChooseMusicStyleWidgetDesktop> screen(this);
    Core::UserEnvironment::GetSignedInEnvironment([screen, &styles](std::shared_ptr<Core::UserEnvironment> environment) {
        screen->ShowPreloader();
        environment->SetMusicStyles(
            styles,
            [screen] {
                if (!screen)
                    return;
                // The throbber goes before the next screen is pushed, so that this one is not left
                // blocked beneath it.
                screen->HidePreloader();
                screen->MoveToSignUpSuccessWidget();
            },
            [screen](std::shared_ptr<Core::DataTypes::Error> error) {
                if (!screen)
                    return;
                screen->HidePreloader();
                screen->DisplayErrorText(error->message);
            });
    });
}

void ChooseMusicStyleWidgetDesktop::SkipButtonClicked()
{
    if (PreloaderShown())
        return;
    MoveToSignUpSuccessWidget();
}

// Shared by the skip button and the successful send; the city is all that the success screen is
// given, whichever way it was reached.
void ChooseMusicStyleWidgetDesktop::MoveToSignUpSuccessWidget()
{
    MainWindowDesktop::PushWidget(new SignUpSuccessWidgetDesktop(city));
}

void ChooseMusicStyleWidgetDesktop::DisplayErrorText(std::string text)
{
    SetPropertyOfChild("errorText", "text", QString::fromStdString(text));
    SetPropertyOfChild("errorText", "visible", true);
}

void ChooseMusicStyleWidgetDesktop::ShowPreloader()
{
    SetPropertyOfChild("fullScreenThrobber", "visible", true);
}

void ChooseMusicStyleWidgetDesktop::HidePreloader()
{
    SetPropertyOfChild("fullScreenThrobber", "visible", false);
}

bool ChooseMusicStyleWidgetDesktop::PreloaderShown()
{
    return GetPropertyOfChild("fullScreenThrobber", "visible").toBool();
}

} // namespace UI::Desktop
