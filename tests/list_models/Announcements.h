#pragma once

#include <QAbstractItemModel>
#include <QSignalSpy>
#include <QStringList>

// What a model has told its views since the spies were set, signal by signal: inserted and
// removed rows as "first-last", changes as "first-last [roles]".
class Announcements {
public:
    explicit Announcements(QAbstractItemModel* model);

    QStringList Inserted() const;
    QStringList Removed() const;
    QStringList Changed() const;
    int Resets() const;
    bool None() const;

private:
    static QStringList Ranges(const QSignalSpy& spy);

    QSignalSpy mInserted;
    QSignalSpy mRemoved;
    QSignalSpy mChanged;
    QSignalSpy mAboutToReset;
    QSignalSpy mReset;
};
