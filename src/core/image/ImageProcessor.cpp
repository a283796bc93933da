/*
 * Turns pictures by quarter or half turns, both as QImages and as files rewritten in place. turned
 * allocates the turned image, copies the palette, the resolution (its axes swapped on quarter
 * turns) and the colour space, then moves each pixel to where target puts it. It moves whole-byte
 * pixels by memcpy in tiles, and one-bit pixels through their palette index. rotateFile locks the
 * file and records its modification time, album tags and picture date. It then decodes the file
 * upright through ImageIO, writes the turned picture back, and restores those details last.
 */
#include "image/ImageProcessor.h"

#include "image/ExifTagUtil.h"
#include "image/ImageDateTime.h"
#include "image/ImageIO.h"
#include "util/Console.h"
#include "util/FileUtil.h"
#include "util/PathLock.h"

#include <QFile>
#include <QColorSpace>
#include <QFileInfo>

#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace zentrova {

namespace {

enum class Turn { CLOCKWISE, COUNTER_CLOCKWISE, HALF };

// Where source pixel (x, y) of a w × h picture lands.
inline void target(Turn turn, int x, int y, int w, int h, int* tx, int* ty)
{
    // Clockwise on a 4 × 3 picture: the top-left (0, 0) lands at (3 - 1 - 0, 0) = (2, 0), the
    // top-right corner of the 3 × 4 result.
    switch (turn) {
    case Turn::CLOCKWISE: *tx = h - 1 - y; *ty = x; return;
    case Turn::COUNTER_CLOCKWISE: *tx = y; *ty = w - 1 - x; return;
    case Turn::HALF: *tx = w - 1 - x; *ty = h - 1 - y; return;
    }
}

// BYTES is the pixel size in bytes. Pixels are copied as opaque bytes, so the channel layout of
// the format does not matter.
template <int BYTES>
void turnBytes(const QImage& src, QImage& dst, Turn turn)
{
    // Tiles keep both the rows read and the rows written in the cache.
    constexpr int TILE = 32;
    const int w = src.width(), h = src.height();
    for (int y0 = 0; y0 < h; y0 += TILE)
        for (int x0 = 0; x0 < w; x0 += TILE)
            for (int y = y0; y < std::min(h, y0 + TILE); ++y) {
                const uchar* row = src.constScanLine(y);
                for (int x = x0; x < std::min(w, x0 + TILE); ++x) {
                    int tx, ty;
                    target(turn, x, y, w, h, &tx, &ty);
                    std::memcpy(dst.scanLine(ty) + std::size_t(tx) * BYTES, row + std::size_t(x) * BYTES, BYTES);
                }
            }
}

QImage turned(const QImage& src, Turn turn)
{
    if (src.isNull())
        return {};
    const bool quarter = turn != Turn::HALF;
    // A quarter turn swaps width and height; a null result means the allocation failed.
    QImage dst(quarter ? src.height() : src.width(), quarter ? src.width() : src.height(), src.format());
    if (dst.isNull())
        return {};
    dst.setColorTable(src.colorTable());
    dst.setDotsPerMeterX(quarter ? src.dotsPerMeterY() : src.dotsPerMeterX());
    dst.setDotsPerMeterY(quarter ? src.dotsPerMeterX() : src.dotsPerMeterY());
    dst.setColorSpace(src.colorSpace());
    // Depths that are a whole number of bytes per pixel, for example 24 for three 8-bit channels.
    switch (src.depth()) {
    case 8: turnBytes<1>(src, dst, turn); break;
    case 16: turnBytes<2>(src, dst, turn); break;
    case 24: turnBytes<3>(src, dst, turn); break;
    case 32: turnBytes<4>(src, dst, turn); break;
    case 64: turnBytes<8>(src, dst, turn); break;
    case 128: turnBytes<16>(src, dst, turn); break;
    default: // one-bit pictures, pixel by pixel through their palette
        // Starts from all-zero bits because setPixel on these formats writes only the one index.
        dst.fill(0);
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                int tx, ty;
                target(turn, x, y, src.width(), src.height(), &tx, &ty);
                dst.setPixel(tx, ty, uint(src.pixelIndex(x, y)));
            }
    }
    return dst;
}

bool rotateFile(const QString& file, Turn turn)
{
    // Held until return, across the read, the rewrite and the restoring of metadata.
    const PathLock exclusive(file);
    // Captured before the rewrite because write replaces the file, so the date and tags are
    // written back afterwards.
    const QDateTime modified = FileUtil::modificationTime(file);
    const QStringList albums = ExifTagUtil::getAlbumTags(file);
    const std::optional<QDateTime> pictureDate = ImageDateTime::getImageDateTime(file);
    const QByteArray format = ImageIO::formatOf(file);
    // Formats ImageIO cannot encode fail before any decoding.
    if (!ImageIO::canWrite(format))
        return false;

    QString error;
    // read applies the EXIF orientation, so the turn is made on the upright picture.
    const QImage image = ImageIO::read(file, &error);
    if (image.isNull()) {
        Console::err(QStringLiteral("rotate: ") + error);
        return false;
    }
    if (!ImageIO::write(turned(image, turn), file, format, ImageIO::Replace::ALWAYS, &error)) {
        Console::err(QStringLiteral("rotate: ") + error);
        return false;
    }
    // The picture's own date wins; the old modification time is used only when there is none.
    const QDateTime when = pictureDate ? *pictureDate : modified;
    ImageDateTime::setImageDateTime(file, when);
    for (const QString& album : albums)
        ExifTagUtil::addImageAlbumTag(file, album);
    // Set last: every rewrite above moved the time to now.
    if (!FileUtil::setModificationTime(file, when, &error))
        Console::err(QStringLiteral("rotate: cannot set the modification time: ") + error);
    // The pixels were written. A modification time that could not be restored is only reported and
    // does not change the result.
    return true;
}

} // namespace

QImage ImageProcessor::rotateImage90Degrees(const QImage& image, bool clockwise)
{
    return turned(image, clockwise ? Turn::CLOCKWISE : Turn::COUNTER_CLOCKWISE);
}

QImage ImageProcessor::rotateImage180Degrees(const QImage& image)
{
    return turned(image, Turn::HALF);
}

// Rewrites the file; false when its format cannot be written or reading or writing fails.
bool ImageProcessor::rotateImage90Degrees(const QString& file, bool clockwise)
{
    return rotateFile(file, clockwise ? Turn::CLOCKWISE : Turn::COUNTER_CLOCKWISE);
}

bool ImageProcessor::rotateImage180Degrees(const QString& file)
{
    return rotateFile(file, Turn::HALF);
}

} // namespace zentrova
