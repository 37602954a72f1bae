#pragma once

#include <QObject>

// What every list model shares: the item-model contract, the role tables, the values of data()
// and getObject(), the answers outside the rows, and the announcements of loads and appends.
class FamilyTest : public QObject {
    Q_OBJECT

private slots:
    void itemModelContract_data();
    void itemModelContract();
    void roleIds_data();
    void roleIds();
    void values_data();
    void values();
    void writesOfOtherRoles_data();
    void writesOfOtherRoles();
    void outsideTheRows_data();
    void outsideTheRows();
    void rowObjects_data();
    void rowObjects();
    void loads_data();
    void loads();
    void appendTakesItsFlag_data();
    void appendTakesItsFlag();
};
