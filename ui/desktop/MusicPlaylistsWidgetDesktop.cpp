/*
 * Sets up the shared playlists page for two playlist types, Music and StockMusic, and routes the
 * document's signals to the operations of the base class. A click on a playlist passes its type
 * and index to ChoosePlaylist; a click on a tab records the section and loads its list.
 */
#include "ui/desktop/MusicPlaylistsWidgetDesktop.h"

namespace UI::Desktop {

using Core::DataTypes::Playlists::Music;
using Core::DataTypes::Playlists::StockMusic;

MusicPlaylistsWidgetDesktop::MusicPlaylistsWidgetDesktop(QWidget* parent)
    : BasePlaylistsWidgetDesktop(QUrl("qrc:/ui_kit/screens/desktop/player/contents/music/music_playlists_widget.qml"),
                                 {Music, StockMusic}, "tracksListView", parent)
{
    SetNoPlaylistsText(Music, "У Вас пока нет плейлистов");
    SetNoPlaylistsText(StockMusic, "У Вас пока нет готовых плейлистов");
    ConnectSignals();
}

void MusicPlaylistsWidgetDesktop::ConnectSignals()
{
    // Matched by text at run time, so a signal renamed in the document must be renamed here too.
    // SetPlaylistClicked and LoadTracksOfPlaylist are inherited slots.
    ConnectQmlRoot(SIGNAL(ownPlaylistClicked(int)), this, SLOT(OwnPlaylistClicked(int)));
    ConnectQmlRoot(SIGNAL(stockPlaylistClicked(int)), this, SLOT(StockPlaylistClicked(int)));
    ConnectQmlRoot(SIGNAL(ownPlaylistsClicked()), this, SLOT(OwnPlaylistsClicked()));
    ConnectQmlRoot(SIGNAL(stockPlaylistsClicked()), this, SLOT(StockPlaylistsClicked()));
    ConnectQmlRoot(SIGNAL(setPlaylistClicked()), this, SLOT(SetPlaylistClicked()));
    ConnectQmlChild("updateDetails", SIGNAL(clicked()), this, SLOT(LoadTracksOfPlaylist()));
}

// A click on the playlist shown loads its details again.
void MusicPlaylistsWidgetDesktop::OwnPlaylistClicked(int index)
{
    ChoosePlaylist(Music, index);
}

void MusicPlaylistsWidgetDesktop::StockPlaylistClicked(int index)
{
    ChoosePlaylist(StockMusic, index);
}

void MusicPlaylistsWidgetDesktop::OwnPlaylistsClicked()
{
    // Recorded before the load, so that the base already sees the new section while loading.
    currentSection = Music;
    LoadPlaylists(Music);
}

void MusicPlaylistsWidgetDesktop::StockPlaylistsClicked()
{
    currentSection = StockMusic;
    LoadPlaylists(StockMusic);
}

} // namespace UI::Desktop
