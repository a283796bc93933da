#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

class QRandomGenerator;

namespace zentrova::test {

// A picture whose pixels differ from corner to corner, so turns and flips show.
QImage gradientImage(QSize size, QImage::Format format = QImage::Format_RGB32);
// A big picture quick to make and write: flat colour, a red mark in the top-left corner, and a gradient in
// the bottom-right 512 x 512 (where zooms are checked). PNGs are written with light compression.
QString largePicture(const QString& path, QSize size, QImage::Format format = QImage::Format_RGB32);
// Empty when both pictures have the same size and pixels (compared as RGB32); else how many differ and where
// the first is.
QString pixelDifferences(const QImage& actual, const QImage& expected);
// Writes a JPEG (quality 90, no EXIF) or PNG by the extension of path.
QString writeImage(const QString& path, const QImage& image);
// A copy of the JPEG with this TIFF data as its EXIF APP1, right after SOI (any old EXIF APP1 removed).
QByteArray withExif(const QByteArray& jpeg, const QByteArray& tiff);
// A little-endian EXIF block holding only the Orientation (1 to 8).
QByteArray orientationTiff(uint16_t orientation);
// The bytes of the picture with its header claiming another size: a JPEG's SOF, or a PNG's IHDR (CRC kept right).
QByteArray claimingSize(QByteArray bytes, quint32 width, quint32 height);
// The file's bytes without any EXIF APP1 before the first scan: what must stay identical across a rewrite.
QByteArray withoutExif(const QByteArray& jpeg);

// Little TIFF blocks for tests: entries are (tag, type, count, value bytes) and land in one directory.
struct TestEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    QByteArray value;
};
QByteArray tiffBlock(bool bigEndian, const QList<TestEntry>& ifd0, const QList<TestEntry>& exif = {});

bool toolInstalled(const QString& program);
// Incompressible bytes from the generator (size a multiple of 4), as big as camera pictures in kill tests.
QByteArray randomBytes(QRandomGenerator& random, qsizetype size);
// Runs a program, answering its standard output; exit code in *status.
QByteArray runTool(const QString& program, const QStringList& args, int* status = nullptr, QByteArray* errors = nullptr);

} // namespace zentrova::test
