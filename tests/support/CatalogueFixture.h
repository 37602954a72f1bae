#pragma once

#include "support/ShellFixture.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QQuickItem;

namespace UI::Desktop {
class BaseWidgetDesktop;
} // namespace UI::Desktop

// ShellFixture whose playback object has a catalogue of playlists on the stand-in, and helpers
// that read and drive the playlists pages as a user would.
//   own music:   11 "Утренний джаз" (set on the object, a cover, tracks_count 7 but 3 tracks),
//                12 "Вечерний лаунж" (2 tracks), 13 "Тишина" (no tracks)
//   stock music: 21 "Хиты недели" (2 tracks), 22 "Классика" (1 track)
//   video:       31 "Клипы" (2 tracks), 32 "Пустое видео" (no tracks)
//   photo:       41 "Витрина" (3 photos), 42 "Без фото" (no photos)
class CatalogueFixture : public ShellFixture {
    Q_OBJECT

protected:
    QJsonObject ServiceState() const override;

    // The catalogue of the stand-in's object as it is now.
    QJsonObject Catalogue() const;
    // The names of the section's playlists, in the order served.
    QStringList ServedNames(const QString& section) const;
    // The names and authors ("name / author") of the tracks served for a playlist.
    QStringList ServedTracks(int playlistId) const;
    // Changes what the stand-in has of its object, and adds `media` to the files it serves.
    void ChangeObject(const std::function<void(QJsonObject& object)>& change, const QJsonObject& media = QJsonObject());
    // Replaces what the stand-in serves for the section.
    void ServePlaylists(const QString& section, const QJsonArray& playlists);

    // Starts signed in with the saved sign-in, as the program does; `shell` is its shell. The
    // now-playing page has loaded the configuration, and its requests are gone from the
    // stand-in's log.
    void Start();
    // The play button of the now-playing page once the page has loaded the configuration; null
    // when it does not.
    QQuickItem* ConfigurationLoaded() const;
    // Clicks the side-bar row and returns the page then shown.
    UI::Desktop::BaseWidgetDesktop* OpenPage(const QString& label);

    static QString State(QWidget* page);
    static bool WaitForState(QWidget* page, const QString& state, int timeoutMs = 5000);
    static bool Shown(QWidget* page, const QString& objectName);
    static QString Text(QWidget* page, const QString& objectName);
    // The tiles of the grid, row by row, and the playlist name each shows.
    static QList<QQuickItem*> Tiles(QWidget* page);
    static QStringList TileNames(QWidget* page);
    static QQuickItem* Tile(QWidget* page, const QString& name);
    // Whether the tile shows the mark of a playlist set on the object.
    static bool TileMarked(QQuickItem* tile);
    static void ClickTile(QWidget* page, const QString& name);
    // The rows of the details' track list ("name / author"), or of its photo grid.
    static QStringList TrackRows(QWidget* page);
    static QList<QQuickItem*> PhotoCells(QWidget* page);
    // The first line of a row: the text of its first TextBodyMedium.
    static QString RowTitle(QQuickItem* row);
    // The columns the grid lays out now.
    static int GridColumns(QWidget* page);
    // The requests to the catalogue and the configuration, as "GET shop-1/playlists/music": all
    // but media files and the player version, which the sign-in sends at a moment of its own.
    QStringList CatalogueRequests() const;

    // Screenshots of the window in both themes, each checked for the theme's background.
    void Screenshots(const QString& name);
    static QString BackgroundProblem(const QImage& image, bool covered);

    UI::Desktop::PlayerWidgetDesktop* shell = nullptr;

protected slots:
    void initTestCase();
};
