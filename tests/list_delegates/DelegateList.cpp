/*
 * Loads a delegate's test document into a quick widget, binds the model to its view and finds the
 * items that come of it. Rows() waits for rendering, so callers get laid-out items, which the free
 * functions below then search for parts, texts and image status.
 */
#include "DelegateList.h"

#include "support/Screens.h"
#include "ui/ui_kit/UiKit.h"

#include <QQuickItem>
#include <QQuickWidget>

#include <algorithm>

DelegateList::DelegateList(const QString& delegate, QAbstractItemModel* model)
    : mWidget(std::make_unique<QQuickWidget>())
{
    // The document's bindings are evaluated while setSource() loads it, so the engine has to be
    // set up before that.
    UI::UiKit::GetInstance()->ServeTo(mWidget->engine());
    mWidget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    mWidget->resize(720, 720);
    mWidget->setSource(QUrl("qrc:/list_delegates/documents/" + delegate + ".qml"));
    if (QObject* view = Root() ? Root()->findChild<QObject*>("view") : nullptr)
        view->setProperty("model", QVariant::fromValue<QObject*>(model));
    else
        qWarning("the test document of %s has no view", qPrintable(delegate));
    mWidget->show();
}

DelegateList::~DelegateList() = default;

QQuickWidget* DelegateList::Widget() const
{
    return mWidget.get();
}

QObject* DelegateList::Root() const
{
    return mWidget->rootObject();
}

QList<QQuickItem*> DelegateList::Rows() const
{
    TestSupport::WaitForRendering(mWidget.get());
    QList<QQuickItem*> rows = TestSupport::FindItems(mWidget.get(), "row");
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) {
        // Scene coordinates are comparable whatever the rows' parents; tiles with equal y go by x.
        const QPointF pa = a->mapToScene(QPointF()), pb = b->mapToScene(QPointF());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return rows;
}

QQuickItem* PartOf(QQuickItem* row, const QString& objectName)
{
    // Depth first: a child's subtree is searched before its next sibling.
    for (QQuickItem* child : row->childItems()) {
        if (child->objectName() == objectName)
            return child;
        if (QQuickItem* part = PartOf(child, objectName))
            return part;
    }
    return nullptr;
}

QStringList VisibleTexts(QQuickItem* row)
{
    QStringList texts;
    for (QQuickItem* child : row->childItems()) {
        // A hidden item is left out with everything inside it.
        if (!child->isVisible())
            continue;
        if (child->inherits("QQuickText"))
            texts << child->property("text").toString();
        texts << VisibleTexts(child);
    }
    return texts;
}

int ImageStatus(QQuickItem* image)
{
    return image->property("status").toInt();
}
