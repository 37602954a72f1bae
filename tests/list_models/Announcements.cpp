/*
 * Attaches one spy per model signal at construction and turns the recorded arguments into short
 * strings to compare with expected lists. Reading clears nothing, so the getters can be called
 * repeatedly and in any order.
 */
#include "Announcements.h"

#include <QModelIndex>
#include <QVector>

Announcements::Announcements(QAbstractItemModel* model)
    : mInserted(model, &QAbstractItemModel::rowsInserted)
    , mRemoved(model, &QAbstractItemModel::rowsRemoved)
    , mChanged(model, &QAbstractItemModel::dataChanged)
    , mAboutToReset(model, &QAbstractItemModel::modelAboutToBeReset)
    , mReset(model, &QAbstractItemModel::modelReset)
{
}

QStringList Announcements::Inserted() const
{
    return Ranges(mInserted);
}

QStringList Announcements::Removed() const
{
    return Ranges(mRemoved);
}

QStringList Announcements::Changed() const
{
    QStringList changes;
    for (const QList<QVariant>& arguments : mChanged) {
        QStringList roles;
        // An empty role list, which in Qt means that any role may have changed, comes out as "0-2
        // []".
        for (int role : arguments.at(2).value<QVector<int>>())
            roles.append(QString::number(role));
        changes.append(QString("%1-%2 [%3]")
                           .arg(arguments.at(0).toModelIndex().row())
                           .arg(arguments.at(1).toModelIndex().row())
                           .arg(roles.join(',')));
    }
    return changes;
}

int Announcements::Resets() const
{
    // One complete reset counts as 2, its start and its end, so a reset left half done shows too.
    return mAboutToReset.count() + mReset.count();
}

bool Announcements::None() const
{
    return mInserted.isEmpty() && mRemoved.isEmpty() && mChanged.isEmpty() && Resets() == 0;
}

QStringList Announcements::Ranges(const QSignalSpy& spy)
{
    QStringList ranges;
    for (const QList<QVariant>& arguments : spy) {
        // Argument 0 is the parent index; the first and last row follow it.
        ranges.append(QString("%1-%2").arg(arguments.at(1).toInt()).arg(arguments.at(2).toInt()));
    }
    return ranges;
}
