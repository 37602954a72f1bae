#pragma once

#include "core/data_types/BusinessType.h"
#include "core/data_types/CataloguePlaylist.h"
#include "core/data_types/CatalogueTrack.h"
#include "core/data_types/MusicStyle.h"
#include "core/data_types/PlaybackObject.h"
#include "core/data_types/Server.h"
#include "core/data_types/Track.h"

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>

#include <memory>
#include <string>

// Sample record n of each kind: every field differs from record to record, the texts are
// Russian, and the 64-bit fields lie beyond 32 bits.
Core::DataTypes::Auth::Server SampleServer(int n);
Core::DataTypes::Auth::PlaybackObject SampleObject(int n);
Core::DataTypes::Auth::BusinessType SampleBusinessType(int n);
Core::DataTypes::Auth::MusicStyle SampleMusicStyle(int n);
std::string SampleText(int n);
QString SampleLogLine(int n);
Core::DataTypes::Playback::Track SampleTrack(int n);
Core::DataTypes::Playlists::Track SampleCatalogueTrack(int n);
Core::DataTypes::Playlists::Playlist SamplePlaylist(int n);

// The ten list models by class name ("RegionsModel"), empty.
QStringList ModelNames();
std::unique_ptr<QAbstractItemModel> MakeModel(const QString& name);
// The model's own load with the sample records first .. first + count - 1.
void LoadSamples(QAbstractItemModel* model, int first, int count);
// The model's own append of sample record n with its flag (selected, current, or for
// PlaybackTracksModel current and downloaded); false for a model without an append.
bool AppendSample(QAbstractItemModel* model, int n, bool flag);
// The role of the row flag that a delegate writes, -1 for a model without one.
int SelectionRole(const QString& name);
// The rows whose role reads true, ascending.
QList<int> RowsWhere(const QAbstractItemModel& model, int role);
