#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <QStringList>

#include <memory>

// An image that loads from the resources, distinct from every placeholder.
extern const QString kLoadingImage;

// The model that the delegate of this name draws, with `count` rows of Russian sample texts.
// Rows with an image take kLoadingImage on even rows and an empty address on odd ones; regions,
// business types and objects start with row 0 selected, music styles with rows 0 and 2, the
// now-playing tracks play row 1 and have rows 0 and 2 downloaded.
std::unique_ptr<QAbstractItemModel> SampleModel(const QString& delegate, int count);
// The same model kind with `rows` rows whose image is at `imageUrl`.
std::unique_ptr<QAbstractItemModel> ModelWithImage(const QString& delegate, const QString& imageUrl, int rows = 1);
// The texts a row of the delegate shows, in the order it shows them.
QStringList ShownTexts(const QString& delegate, const QAbstractItemModel& model, int row);
// Reads a row's value by role name.
QVariant RoleValue(const QAbstractItemModel& model, int row, const QByteArray& roleName);
bool WriteRole(QAbstractItemModel& model, int row, const QByteArray& roleName, const QVariant& value);
