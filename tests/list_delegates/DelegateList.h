#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>

#include <memory>

class QQuickItem;
class QQuickWidget;

// The test document of one delegate, shown in a quick widget of its own, its view bound to a
// model as the screens bind theirs. The model must outlive the list.
class DelegateList {
public:
    DelegateList(const QString& delegate, QAbstractItemModel* model);
    ~DelegateList();

    QQuickWidget* Widget() const;
    QObject* Root() const;
    // The delegate's rows in reading order: top to bottom, then left to right.
    QList<QQuickItem*> Rows() const;

private:
    std::unique_ptr<QQuickWidget> mWidget;
};

// The item of that objectName among the parts of a row; null when there is none.
QQuickItem* PartOf(QQuickItem* row, const QString& objectName);
// The texts that the row shows, in the order of its items.
QStringList VisibleTexts(QQuickItem* row);
// Image status of an Image item: 0 null, 1 ready, 2 loading, 3 error.
int ImageStatus(QQuickItem* image);
