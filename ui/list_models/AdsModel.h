/*
 * Declares a read-only list model over tracks, with two roles for the views. Loading copies the
 * tracks into the model, so the caller's vector may go afterwards.
 */
#pragma once

#include "core/data_types/Track.h"
#include "ui/list_models/BaseListModel.h"

#include <QList>

#include <vector>

namespace UI::ListModels {

// The advertising clips of the current configuration.
class AdsModel : public BaseListModel {
    Q_OBJECT
public:
    // Counted from 0, so NameRole equals Qt::DisplayRole. The values must match the keys in
    // roleNames() and the cases in data().
    enum Role {
        NameRole = 0,
        PathRole,
    };

    explicit AdsModel(QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;
    void loadAds(const std::vector<Core::DataTypes::Playback::Track>& tracks);

public slots:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    QList<Core::DataTypes::Playback::Track> mRecords;
};

} // namespace UI::ListModels
