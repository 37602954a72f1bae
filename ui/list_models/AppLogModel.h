#pragma once

#include "ui/list_models/BaseListModel.h"

#include <QString>
#include <QVector>

namespace UI::ListModels {

// The lines of the application log for the log viewer.
class AppLogModel : public BaseListModel {
    Q_OBJECT
public:
    enum Role {
        RowValueRole = 0,
    };

    explicit AppLogModel(QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;
    // One row per line-feed-separated part, empty parts included; with replaceTabs every tab
    // reads as a blank.
    void loadAppLog(QString text, bool replaceTabs);

public slots:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    QVector<QString> mLines;
};

} // namespace UI::ListModels
