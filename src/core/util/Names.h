#pragma once

#include <QString>

#include <array>

namespace zentrova {

// The name rules the whole program shares, each defined once.
namespace Names {

// The month names of picture dates, index 0 for January, as the date tree shows them and reorganizing names
// its folders (the spelling "Febuary" is the program's own and stays). A function, so no table of statics
// depends on the order in which statics are built.
const std::array<QString, 12>& monthNames();
// The month's name for a month 1 to 12; an empty text for any other number.
QString monthName(int month);

// A picture the catalogue takes: a name that, lower-cased, ends with ".jpg", ".jpeg" or ".png".
bool isImageName(const QString& path);
// A JPEG whose albums can be read and written: lower-cased, ends with ".jpg" or ".jpeg".
bool isJpegName(const QString& path);
// A JPEG for picture dates: lower-cased, ends with ".jpg" or with "jpeg" (no dot needed, so "ajpeg" counts).
bool isDatedJpegName(const QString& path);

} // namespace Names

} // namespace zentrova
