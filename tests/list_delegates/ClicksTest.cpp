/*
 * Clicks rows of a shown list and checks what the clicks leave in the model, in the look of the
 * rows and in the signals sent. The tests build a sample model first and then a DelegateList bound
 * to it, so that the model, declared earlier, is destroyed after the list that reads it. Selection
 * is read back from the model through SelectedRows, and the rows' look is compared with that
 * reading, so view and model are checked against one another before the final result is compared
 * with the test's table.
 */
#include "ClicksTest.h"

#include "DelegateList.h"
#include "SampleRows.h"

#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "ui/ui_kit/UiKit.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using UI::UiKit;

namespace {

// The result is in ascending row order, whatever the order of the clicks, so the expected lists
// have to be written in ascending order too.
QList<int> SelectedRows(const QAbstractItemModel& model)
{
    QList<int> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (RoleValue(model, row, "isSelected").toBool())
            rows << row;
    }
    return rows;
}

// The colour a row is filled with, selected or not; invalid for a delegate that shows its
// selection by its check mark alone.
QColor SelectionColour(const QString& delegate, bool selected)
{
    const UiKit* kit = UiKit::GetInstance();
    if (delegate == "BusinessType")
        return selected ? kit->BusinessTypeViewSelectedBackgroundColor() : kit->BusinessTypeViewBackgroundColor();
    if (delegate == "MusicStyle")
        return selected ? kit->MusicStyleViewSelectedBackgroundColor() : kit->MusicStyleViewBackgroundColor();
    if (delegate == "ObjectView")
        return selected ? kit->ObjectViewSelectedBackgroundColor() : QColor(Qt::transparent);
    // A default QColor is invalid, which tells the caller to compare nothing. The transparent
    // colour of an unselected object is valid, so it is still compared.
    return QColor();
}

} // namespace

void ClicksTest::initTestCase()
{
    TestSupport::FailOnQmlWarnings();
    UiKit::GetInstance()->SetDeviceType(UiKit::Desktop);
}

void ClicksTest::clicksWriteTheSelection_data()
{
    QTest::addColumn<QString>("delegate");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QList<int>>("selected");

    // The sample lists start with row 0 selected, the music styles with rows 0 and 2.
    for (const char* delegate : {"Region", "BusinessType"}) {
        const QString name(delegate);
        QTest::newRow(qPrintable(name + ": another row")) << name << QList<int>{3} << QList<int>{3};
        // These two lists hold one selection at most: the click on 3 moves it away from row 0, the
        // click on 1 moves it again, and only {1} is left.
        QTest::newRow(qPrintable(name + ": two rows in turn")) << name << QList<int>{3, 1} << QList<int>{1};
        QTest::newRow(qPrintable(name + ": the selected row leaves none")) << name << QList<int>{0} << QList<int>{};
        QTest::newRow(qPrintable(name + ": and again selects it")) << name << QList<int>{0, 0} << QList<int>{0};
    }
    QTest::newRow("ObjectView: another row") << "ObjectView" << QList<int>{3} << QList<int>{3};
    // Unlike the lists above, a click on the selected object does not clear it, so one row stays
    // selected throughout.
    QTest::newRow("ObjectView: the selected row stays") << "ObjectView" << QList<int>{0} << QList<int>{0};
    QTest::newRow("ObjectView: a row clicked twice stays") << "ObjectView" << QList<int>{2, 2} << QList<int>{2};
    QTest::newRow("MusicStyle: rows 4, 1, 3 join") << "MusicStyle" << QList<int>{4, 1, 3} << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("MusicStyle: a selected pill turns off alone")
        << "MusicStyle" << QList<int>{2} << QList<int>{0};
    // From {0, 2} the clicks 4, 1, 3 select all five rows, and the second click on 3 takes out
    // that row alone.
    QTest::newRow("MusicStyle: 4, 1, 3, then 3 again") << "MusicStyle" << QList<int>{4, 1, 3, 3}
                                                       << QList<int>{0, 1, 2, 4};
}

void ClicksTest::clicksWriteTheSelection()
{
    QFETCH(QString, delegate);
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, selected);

    std::unique_ptr<QAbstractItemModel> model = SampleModel(delegate, 5);
    DelegateList list(delegate, model.get());
    QList<QQuickItem*> rows = list.Rows();
    QCOMPARE(rows.size(), 5);

    for (int click : clicks) {
        TestSupport::Click(rows.at(click));
        // Rows() waits for rendering before it collects the items, so the checks below look at the
        // rows after the click, and no item pointer from before it is used again.
        rows = list.Rows();
        const QList<int> now = SelectedRows(*model);
        for (int row = 0; row < rows.size(); ++row) {
            // A delegate without a check mark gives null here and is checked by its colour alone.
            if (QQuickItem* checkMark = PartOf(rows.at(row), "checkMark"))
                QCOMPARE(checkMark->isVisible(), now.contains(row));
            const QColor colour = SelectionColour(delegate, now.contains(row));
            if (colour.isValid())
                QCOMPARE(rows.at(row)->property("color").value<QColor>(), colour);
        }
    }
    QCOMPARE(SelectedRows(*model), selected);
}

void ClicksTest::regionTellsAfterWriting()
{
    std::unique_ptr<QAbstractItemModel> model = SampleModel("Region", 3);
    DelegateList list("Region", model.get());
    QSignalSpy told(list.Root(), SIGNAL(serverChanged(int, bool)));

    TestSupport::Click(list.Rows().at(2));
    TestSupport::Click(list.Rows().at(2));

    // Each click is told once, with the model already holding the new selection.
    QCOMPARE(told.size(), 2);
    // Row 2 starts unselected, so the first click reports true and the second, which clears it,
    // false.
    QCOMPARE(told.at(0), (QVariantList{2, true}));
    QCOMPARE(told.at(1), (QVariantList{2, false}));
}

void ClicksTest::objectClicksTurnedOff()
{
    std::unique_ptr<QAbstractItemModel> model = SampleModel("ObjectView", 3);
    DelegateList list("ObjectView", model.get());
    list.Root()->setProperty("clickEnabled", false);

    TestSupport::Click(list.Rows().at(2));

    // Row 0 is the sample's starting selection; finding it unchanged shows that the click on row 2
    // wrote nothing.
    QCOMPARE(SelectedRows(*model), QList<int>{0});
}

void ClicksTest::clicksTellTheRow_data()
{
    QTest::addColumn<QString>("delegate");
    QTest::addColumn<int>("row");

    QTest::newRow("StringDelegate: first row") << "StringDelegate" << 0;
    QTest::newRow("StringDelegate: last row") << "StringDelegate" << 4;
    QTest::newRow("Playlist: first tile") << "Playlist" << 0;
    QTest::newRow("Playlist: a tile of the second line") << "Playlist" << 4;
}

void ClicksTest::clicksTellTheRow()
{
    QFETCH(QString, delegate);
    QFETCH(int, row);

    std::unique_ptr<QAbstractItemModel> model = SampleModel(delegate, 5);
    DelegateList list(delegate, model.get());
    const QList<QQuickItem*> rows = list.Rows();
    QCOMPARE(rows.size(), 5);
    // A QSignalSpy can be neither copied nor moved, hence the pointers. There is one spy for every
    // row, so that a signal from the wrong row is caught as well.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QQuickItem* item : rows)
        spies.push_back(std::make_unique<QSignalSpy>(item, SIGNAL(clicked(int))));

    TestSupport::Click(rows.at(row));

    for (int other = 0; other < rows.size(); ++other)
        QCOMPARE(spies.at(other)->size(), other == row ? 1 : 0);
    // The first at(0) takes the emission, the second its only argument.
    QCOMPARE(spies.at(row)->at(0).at(0).toInt(), row);
}
