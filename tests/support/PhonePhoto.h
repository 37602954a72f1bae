#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <Qt>

// A photo as a phone stores it: a JPEG whose EXIF orientation tag (1 as stored, 3 upside down,
// 6 and 8 on its side) tells how to turn it upright. Upright it is kPhonePhotoUpright, in four
// quarters of their own colour, with white bands along its top and bottom that a square crop
// leaves out.
namespace TestSupport {

extern const QSize kPhonePhotoUpright;

// The colour of the quarter at that corner of the upright photo.
QColor PhonePhotoQuarter(Qt::Corner corner);

// Writes the photo, stored turned as `orientation` undoes; false when it could not be written.
bool WritePhonePhoto(const QString& path, int orientation);

// Within what JPEG's compression changes of a plain colour.
bool NearColour(const QColor& shown, const QColor& expected);

} // namespace TestSupport
