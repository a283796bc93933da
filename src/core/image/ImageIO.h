#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <atomic>

namespace zentrova {

// The one way pictures are decoded and encoded. Decoding applies the EXIF orientation, so every consumer
// (display, thumbnails, print, rotation, conversion, scaling) sees the picture upright, and can decode a
// JPEG at a reduced DCT scale when only a small picture is needed.
namespace ImageIO {

constexpr int JPEG_QUALITY = 75;
// A reduced decode still leaves the picture at least this many times the size it will be shown at.
// 1.5 lets a 12 MP camera picture shown at 1024 × 768 decode at half size (2000 × 1500), which halves the
// decoding time; the cubic filter then still shrinks by more than 1.5, so no detail is invented.
constexpr double MIN_DECODE_FACTOR = 1.5;

enum class Replace { ALWAYS, NEVER };

// The picture, upright. With a box, a JPEG may come back smaller than stored: at the largest DCT
// reduction that keeps it MIN_DECODE_FACTOR times the size that fits the box. A null image and a
// message when nothing can be decoded.
// *fullSize, when given, is the whole picture's upright size (a reduced decode is smaller).
// minFactor: how many times the fitted size a reduced decode keeps at least (1.0: it just covers the box,
// as the image pane wants; the default leaves room for a resample).
QImage read(const QString& path, QString* error = nullptr, QSize fitBox = QSize(), QSize* fullSize = nullptr,
            double minFactor = MIN_DECODE_FACTOR);
// Only that part of the upright picture, at 1:1 (a zoom's pixels): a JPEG decodes just the rows and
// columns it needs; other formats are read whole and cut. A null image and a message on failure.
// A JPEG prepared by prepareRegionReads decodes only the block rows the region spans.
QImage readRegion(const QString& path, const QRect& region, QString* error = nullptr);
// Reads a JPEG's compressed data once and keeps where each row of blocks begins (for the last two files
// prepared), so region reads deep in a big picture need not decode every row above. Takes about a third of
// a full decode; a viewer calls it in the background. False for files it does not index.
bool prepareRegionReads(const QString& path, const std::atomic<bool>* cancel = nullptr);
// The DCT scale denominator (1, 2, 4 or 8) for a picture of this size that will be fitted into the box.
int reductionFor(QSize picture, QSize fitBox, double minFactor = MIN_DECODE_FACTOR);

// One memory budget for every decode: the decoded size is known from the header before any pixel memory
// is taken, and a picture whose pixels would take more is refused with a message naming its size.
// The default is a quarter of physical memory, at most 4 GiB; Qt's own allocation limit follows it.
qint64 decodeBudget();
// Sets the budget in bytes (0: back to the default); tests set a small one.
void setDecodeBudget(qint64 bytes);
// True for the message of a picture refused before decoding (it names the picture's size): over the
// budget, or claiming more pixels than its file's bytes can hold.
bool isBudgetRefusal(const QString& error);

// The EXIF orientation (1 to 8) of a JPEG, 1 when it has none.
int orientationOf(const QString& path);
// The picture's upright size from its header and orientation, without decoding (empty when unreadable).
QSize uprightSize(const QString& path);
QImage applyOrientation(const QImage& image, int orientation);

// The format named by the path's extension, as written ("jpg", "JPG", "png").
QByteArray formatOf(const QString& path);
bool canWrite(const QByteArray& format);
// Encodes with the format's default settings into a temporary file beside path, flushed, then renamed
// into place. With Replace::NEVER an existing file at path makes the call fail and stay untouched.
bool write(const QImage& image, const QString& path, const QByteArray& format, Replace replace, QString* error = nullptr);
// The encoded bytes, for callers that place them themselves.
bool encode(const QImage& image, const QByteArray& format, QByteArray* out, QString* error = nullptr);

} // namespace ImageIO

} // namespace zentrova
