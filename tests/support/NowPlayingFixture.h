#pragma once

#include "core/data_types/ContentType.h"
#include "support/EngineSound.h"
#include "support/ServedConfiguration.h"
#include "support/ShellFixture.h"
#include "ui/desktop/NowPlayingWidgetDesktop.h"

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class QQuickItem;

namespace Core::ContentPlaying {
class Player;
} // namespace Core::ContentPlaying

// The now-playing page in the player shell of a program started with a saved sign-in, against
// the stand-in, which serves a short schedule of generated tones; the engine plays into a sink of
// the test's own. Every test function starts signed out, with the shuffle off and no media on disk.
class NowPlayingFixture : public ShellFixture {
    Q_OBJECT

public:
    // The media below, in the test's directory; false when they cannot be made.
    static bool MakeSources();

protected:
    // Music 1 to 3 are tones of 6.5 s (kMusicFrequencies), advertisement 21 one of 3 s
    // (kAdFrequency), advertisement 22 and video 31 clips of 4 s, photos 41 and 42 pictures of
    // one colour.
    static QString Source(const QString& fileName);
    static constexpr int kMusicFrequencies[3] = {330, 440, 550};
    static constexpr int kAdFrequency = 990;

    // Today's date as the schedule writes it.
    static QString Today();
    // Music 1 to 3 in playlist 1, without a period.
    TestSupport::ServedConfiguration MusicTracks() const;
    // The same with a period of the whole day that plays playlist 1.
    TestSupport::ServedConfiguration MusicConfiguration(
        const TestSupport::ServedConfiguration::Playlists& playlists = {1, 0, 0, true}) const;
    // Adds the video and photo tracks and the playlists 2 (video 31), 3 (photos 41, 42), 4 (empty
    // video) and 5 (empty photo).
    static void AddVisualContent(TestSupport::ServedConfiguration& configuration);

    // Serve() and StartProgram().
    void ShowPage(const TestSupport::ServedConfiguration& configuration, const QJsonObject& faults = {},
                  bool showLocalTimeWarning = false);
    // The stand-in serves `configuration` with these faults.
    void Serve(const TestSupport::ServedConfiguration& configuration, const QJsonObject& faults = {});
    // Starts the program with the saved sign-in and waits until the page has rendered; with
    // `showLocalTimeWarning`, signs in as the choose-object screen does instead.
    void StartProgram(bool showLocalTimeWarning = false);
    // Until the page's configuration load has ended: its play button is enabled again.
    bool WaitForLoad();
    // Waits for the load, clicks play and waits until music 1 plays and can be rated.
    bool PlayFirstTrack();
    std::shared_ptr<Core::ContentPlaying::Player> Player() const;

    QQuickItem* Item(const QString& objectName) const;
    QString Title() const;
    QString Subtitle() const;
    QString Elapsed() const;
    QString Duration() const;
    bool Playing() const;
    // The rows of the list, top to bottom; what each shows.
    QList<QQuickItem*> Rows() const;
    int SelectedRow() const;
    QList<bool> DownloadedRows() const;
    QString Notice() const;
    // The popup's header while it shows, else empty.
    QString PopupHeader() const;
    // A click at the item (of the page, by its objectName).
    void Click(const QString& objectName);
    void Click(QQuickItem* item);

    // The full-screen windows that are shown.
    static int FullScreenWindows();

    // The frequency that sounds loudest on the sink over the next 600 ms among the music and
    // advertising tones; 0 in silence.
    int Sounding();

    // The page in both themes, saved as "<name>-dark.png" and "<name>-light.png"; under the
    // popup's veil when `veiled`.
    void Screenshots(const QString& name, bool veiled = false);

    QPointer<UI::Desktop::PlayerWidgetDesktop> shell;
    QPointer<UI::Desktop::NowPlayingWidgetDesktop> page;
    std::unique_ptr<TestSupport::EngineSound> sound;

private:
    QElapsedTimer lastClick;

protected slots:
    void initTestCase();
    void init();
    void cleanup();
};
