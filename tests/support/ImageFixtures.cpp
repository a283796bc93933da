/*
 * Makes test pictures and raw picture bytes. Pictures are drawn in memory and written with
 * QImageWriter, and two pictures are compared pixel by pixel. JPEG bytes are edited directly: EXIF
 * APP1 segments are found by a marker walk, stripped or inserted, and the size claimed in a JPEG's
 * SOF or a PNG's IHDR is rewritten. tiffBlock lays out an eight-byte header, then IFD0, then an
 * optional EXIF directory, then one shared pool for values too long to sit inline, using writeDir
 * and put. Small helpers fill random bytes and look for or run outside programs.
 */
#include "ImageFixtures.h"

#include "image/TiffBlock.h"

#include <QRandomGenerator>
#include <QDir>

#include <algorithm>
#include <zlib.h>
#include <QFileInfo>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

namespace zentrova::test {

QImage gradientImage(QSize size, QImage::Format format)
{
    // Red rises left to right, green rises top to bottom, and blue is (x+y)%256; the std::max(1,
    // …) keeps a one-pixel-wide or one-pixel-high picture from dividing by zero. For a width of
    // 40, x=39 gives 39*255/39=255 and x=20 gives 20*255/39=130.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgb(x * 255 / std::max(1, size.width() - 1), y * 255 / std::max(1, size.height() - 1), (x + y) % 256);
    }
    // The picture is drawn in RGB32 and converted only when another format is asked for.
    return format == QImage::Format_RGB32 ? image : image.convertToFormat(format);
}

QString writeImage(const QString& path, const QImage& image)
{
    // Parent folders are made first, so a path inside a fresh temporary folder can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path);
    if (path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) || path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive))
        writer.setQuality(90);
    // An empty string stands for a failed write, so callers can test isEmpty().
    return writer.write(image) ? path : QString();
}

QString largePicture(const QString& path, QSize size, QImage::Format format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    // The red 64 x 64 block marks the top-left corner, so a turned or flipped picture shows it
    // elsewhere.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    // The gradient square is clamped to the picture: a 300 x 200 picture gets a 200 x 200 square
    // in its bottom-right corner.
    const int corner = std::min({512, size.width(), size.height()});
    for (int y = size.height() - corner; y < size.height(); ++y)
        for (int x = size.width() - corner; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256));
    QImageWriter writer(path);
    // Compression 1 keeps PNG writing fast for big pictures; any other extension gets quality 90.
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        writer.setCompression(1);
    else
        writer.setQuality(90);
    return writer.write(format == QImage::Format_RGB32 ? image : image.convertToFormat(format)) ? path : QString();
}

QString pixelDifferences(const QImage& actual, const QImage& expected)
{
    // Both sides are converted to RGB32 first, so pictures stored in different formats can compare
    // equal.
    const QImage a = actual.convertToFormat(QImage::Format_RGB32), b = expected.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size())
        return QString("sizes %1x%2 and %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    int differing = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    return differing ? QString("%1 pixels differ, the first at %2,%3: %4 instead of %5")
                           .arg(differing).arg(first.x()).arg(first.y())
                           .arg(a.pixel(first), 8, 16, QChar('0')).arg(b.pixel(first), 8, 16, QChar('0'))
                     : QString();
}

namespace {
// The segments before the first scan as [start, end) pairs, walked independently of the code under test.
QList<QPair<int, int>> headerSegments(const QByteArray& b)
{
    QList<QPair<int, int>> out;
    // Position 2 skips the SOI marker.
    int pos = 2;
    while (pos + 4 <= b.size()) {
        // Bytes that cannot start a marker are stepped over one at a time.
        if (uchar(b[pos]) != 0xFF) { ++pos; continue; }
        const uchar m = uchar(b[pos + 1]);
        // A doubled 0xFF is fill, so the walk moves on to the next byte.
        if (m == 0xFF) { ++pos; continue; }
        // Stops at SOS or EOI, so nothing inside the compressed data is taken for a segment.
        if (m == 0xDA || m == 0xD9)
            break;
        // The big-endian length counts its own two bytes but not the marker. An APP1 at 2 with
        // length 16 gives the segment [2, 20), and the walk goes on at 20.
        const int len = uchar(b[pos + 2]) << 8 | uchar(b[pos + 3]);
        out.append({pos, pos + 2 + len});
        pos += 2 + len;
    }
    return out;
}
bool isExifApp1(const QByteArray& b, QPair<int, int> s)
{
    // The caller passes a segment start; the byte after 0xFF must be E1, and the six bytes after
    // the length field must be the EXIF identifier.
    return uchar(b[s.first + 1]) == 0xE1 && b.mid(s.first + 4, 6) == QByteArray("Exif\0\0", 6);
}
} // namespace

QByteArray claimingSize(QByteArray bytes, quint32 width, quint32 height)
{
    // A JPEG is recognised by SOI; anything else is treated as a PNG.
    if (bytes.startsWith("\xFF\xD8")) {
        // Only the baseline SOF0 marker is searched for. After it come length (2), precision (1),
        // height (2) and width (2), hence the offsets 5 and 7. Both values are cut to 16 bits.
        const qsizetype sof = bytes.indexOf("\xFF\xC0");
        qToBigEndian<quint16>(quint16(height), bytes.data() + sof + 5);
        qToBigEndian<quint16>(quint16(width), bytes.data() + sof + 7);
        return bytes;
    }
    // A PNG has an 8-byte signature and then IHDR's 4-byte length and 4-byte type, so width sits
    // at 16 and height at 20.
    qToBigEndian<quint32>(width, bytes.data() + 16);
    qToBigEndian<quint32>(height, bytes.data() + 20);
    // The CRC covers the chunk type plus IHDR's 13 data bytes, 17 bytes from offset 12, and is
    // stored right after them at 16+13=29.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + 12), 17));
    qToBigEndian<quint32>(crc, bytes.data() + 29);
    return bytes;
}

QByteArray withoutExif(const QByteArray& jpeg)
{
    QByteArray out = jpeg;
    const auto segments = headerSegments(jpeg);
    // Removing from the last segment backwards leaves the offsets of earlier segments valid.
    for (auto it = segments.rbegin(); it != segments.rend(); ++it)
        if (isExifApp1(jpeg, *it))
            out.remove(it->first, it->second - it->first);
    return out;
}

QByteArray withExif(const QByteArray& jpeg, const QByteArray& tiff)
{
    QByteArray stripped = withoutExif(jpeg);
    QByteArray app1("\xFF\xE1", 2);
    // The length field counts itself (2), the identifier (6) and the TIFF data. A 100-byte TIFF
    // gives 108, written as 0x00 0x6C.
    const int len = 2 + 6 + int(tiff.size());
    app1.append(char(len >> 8)).append(char(len & 0xFF)).append("Exif\0\0", 6).append(tiff);
    // Offset 2 places the new APP1 directly after SOI, ahead of every other segment.
    return stripped.insert(2, app1);
}

namespace {
void put(QByteArray& b, int pos, uint32_t v, int bytes, bool big)
{
    for (int i = 0; i < bytes; ++i)
        b[pos + i] = char(big ? v >> (8 * (bytes - 1 - i)) : v >> (8 * i));
}
void writeDir(QByteArray& b, int at, const QList<TestEntry>& entries, bool big, QByteArray& values)
{
    // A directory is a two-byte entry count followed by 12-byte entries (tag, type, count, value
    // or offset).
    put(b, at, uint32_t(entries.size()), 2, big);
    for (int i = 0; i < entries.size(); ++i) {
        const TestEntry& e = entries[i];
        const int p = at + 2 + 12 * i;
        put(b, p, e.tag, 2, big);
        put(b, p + 2, e.type, 2, big);
        put(b, p + 4, e.count, 4, big);
        // A value of up to 4 bytes is stored in the entry itself, left-aligned in the zero-filled
        // field.
        if (e.value.size() <= 4) {
            for (int k = 0; k < e.value.size(); ++k)
                b[p + 8 + k] = e.value[k];
        } else {
            // A longer value is written to the pool, and its offset is measured from the TIFF
            // header. b already holds both directories, so b.size() plus the pool so far is where
            // the value will land once the pool is appended.
            put(b, p + 8, uint32_t(b.size() + values.size()), 4, big);
            values.append(e.value);
            // Each pooled value is padded to an even length, so the next value starts on a word
            // boundary.
            if (values.size() % 2)
                values.append('\0');
        }
    }
}
} // namespace

QByteArray tiffBlock(bool big, const QList<TestEntry>& ifd0, const QList<TestEntry>& exif)
{
    // The header holds the byte order, the number 42, and IFD0 at offset 8.
    QByteArray b(big ? QByteArray("MM\0*\0\0\0\x08", 8) : QByteArray("II*\0\x08\0\0\0", 8));
    QList<TestEntry> first = ifd0;
    // When an EXIF directory is asked for, IFD0 gets one more entry, its pointer. The trailing 4
    // bytes are the next-IFD offset, left zero.
    const int ifd0Size = 2 + 12 * int(first.size() + (exif.isEmpty() ? 0 : 1)) + 4;
    if (!exif.isEmpty()) {
        QByteArray pointer(4, '\0');
        // The EXIF directory starts right after IFD0. One IFD0 entry plus the pointer gives
        // ifd0Size 2+24+4=30, so the pointer holds 38.
        put(pointer, 0, uint32_t(8 + ifd0Size), 4, big);
        // The pointer entry is tag 0x8769 with type 4 (LONG) and count 1. The stable sort keeps
        // the tags in ascending order with the pointer among them.
        first.append({0x8769, 4, 1, pointer});
        std::stable_sort(first.begin(), first.end(), [](const TestEntry& a, const TestEntry& c) { return a.tag < c.tag; });
    }
    const int exifSize = exif.isEmpty() ? 0 : 2 + 12 * int(exif.size()) + 4;
    // Both directories are reserved, zero-filled, before writing, so that b.size() stays fixed
    // while writeDir computes pool offsets.
    b.append(QByteArray(ifd0Size + exifSize, '\0'));
    QByteArray values;
    // One pool serves both directories, so values of the EXIF directory follow those of IFD0.
    writeDir(b, 8, first, big, values);
    if (!exif.isEmpty())
        writeDir(b, 8 + ifd0Size, exif, big, values);
    return b + values;
}

QByteArray randomBytes(QRandomGenerator& random, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // fillRange fills whole 32-bit words, size/4 of them.
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return bytes;
}

bool toolInstalled(const QString& program)
{
    // True only when the program is found on the search path.
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QByteArray runTool(const QString& program, const QStringList& args, int* status, QByteArray* errors)
{
    QProcess p;
    p.start(program, args);
    // The tool gets up to two minutes to finish.
    p.waitForFinished(120000);
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (errors)
        *errors = p.readAllStandardError();
    return p.readAllStandardOutput();
}

QByteArray orientationTiff(uint16_t orientation)
{
    // The Orientation goes in as one SHORT whose two bytes are copied from memory and stored
    // inline.
    return tiffBlock(false, {{ExifTag::ORIENTATION, TiffType::SHORT, 1, QByteArray(reinterpret_cast<const char*>(&orientation), 2)}});
}

} // namespace zentrova::test
