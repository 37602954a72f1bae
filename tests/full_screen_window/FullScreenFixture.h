#pragma once

#include "core/data_types/ContentType.h"
#include "support/AccountsFixture.h"
#include "support/EngineSound.h"
#include "support/PlayerEvents.h"
#include "support/ServedConfiguration.h"
#include "ui/desktop/FullScreenWidgetDesktop.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>

#include <memory>

class QScreen;

namespace Core::ContentPlaying {
class Player;
} // namespace Core::ContentPlaying

// The player of a user environment signed in against the stand-in, which serves a short
// schedule: video clips 31 and 32 of 2 s (red, with a blue band at the top and a green one at
// the bottom, see ToneFiles::VideoClip), photos 41 (yellow) and 42 (cyan) shown for a second
// each, and the advertisements 21 (a tone of 2 s) and 22 (a clip of 2 s). The engine plays into
// a sink of the test's own; `events` hears the player from the start.
class FullScreenFixture : public AccountsFixture {
    Q_OBJECT

public:
    // What the now-playing page does to show the window on the screen of the video output.
    static UI::Desktop::FullScreenWidgetDesktop* OpenWindow(Core::DataTypes::Playback::ContentType type,
                                                            QScreen* screen);
    static bool IsColour(const QColor& colour, const QColor& expected);

protected:
    static QString Today();
    // The tracks above, the video playlist 2 (31, 32) and the photo playlist 3 (41, 42).
    TestSupport::ServedConfiguration Configuration() const;
    // Serves the configuration (with the tracks of `uploaded` marked as uploaded by a user),
    // loads it, starts the player and waits for its first track of `first`; for photos, which
    // start only when a widget shows them, until one of them is on disk.
    void Play(const TestSupport::ServedConfiguration& configuration,
              Core::DataTypes::Playback::ContentType first, const QList<int>& uploaded = {});
    std::shared_ptr<Core::ContentPlaying::Player> Player() const;

    // The whole X screen of `display` (":N" or ":N.1") as its server shows it, libVLC's picture
    // included, saved in the test's directory as "<name>.png".
    static QImage ScreenOfX(const QString& name, const QString& display = QString());
    // The clip's picture, as the window scales it to cover a screen of this size: its bands at
    // the top and bottom, red between.
    static bool ShowsTheClip(const QImage& screen);

    std::unique_ptr<TestSupport::PlayerEvents> events;
    QPointer<UI::Desktop::FullScreenWidgetDesktop> window;

protected slots:
    void initTestCase();
    void init();
    void cleanup();

private:
    std::unique_ptr<TestSupport::EngineSound> sound;
};
