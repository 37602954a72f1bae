/*
 * Keeps copies of the advertising tracks and serves their name and path to a view. Rows enter
 * through loadAds alone and are not removed again; data() converts the strings at each read.
 */
#include "ui/list_models/AdsModel.h"

namespace UI::ListModels {

using Core::DataTypes::Playback::Track;

AdsModel::AdsModel(QObject* parent)
    : BaseListModel(parent)
{
}

QHash<int, QByteArray> AdsModel::roleNames() const
{
    return {{NameRole, "name"}, {PathRole, "path"}};
}

void AdsModel::loadAds(const std::vector<Track>& tracks)
{
    // One insertion per track, so an empty vector announces nothing. A second call adds its tracks
    // behind the earlier ones: with 2 rows present, the next track is announced as row 2.
    for (const Track& track : tracks)
        InsertRowsAtEnd(1, [&] { mRecords.append(track); });
}

int AdsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : mRecords.size();
}

QVariant AdsModel::data(const QModelIndex& index, int role) const
{
    if (!HasRow(index.row()))
        return {};
    const Track& track = mRecords.at(index.row());
    switch (role) {
    case NameRole: return QString::fromStdString(track.name);
    case PathRole: return QString::fromStdString(track.path);
    default: return {};
    }
}

bool AdsModel::setData(const QModelIndex& index, const QVariant&, int)
{
    // The clips are only shown: a write changes nothing.
    return HasRow(index.row());
}

} // namespace UI::ListModels
