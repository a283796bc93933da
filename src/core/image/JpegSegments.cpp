/*
 * Walks a JPEG header segment by segment, from SOI up to the first EXIF APP1 or the first scan,
 * keeping only the file's leading bytes in `head`. Every read entry point resets the JpegHeader
 * and then hands over to walk(). The descriptor entry points first load a first chunk, and the
 * in-memory one adopts the whole file. walk() asks ensure() for each byte range before touching
 * it, and ensure() grows `head` from the descriptor as needed, so all header bytes come from one
 * buffer whatever the source. exifTiff() and app1For() convert between an EXIF APP1 segment and
 * its TIFF payload.
 */
#include "image/JpegSegments.h"

#include "util/AtomicFile.h"
#include "util/FileUtil.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentrova {

namespace {
// One read takes in the whole header of nearly every picture (a camera's EXIF with its thumbnail is
// 20 to 30 KiB; a bigger one takes a second read).
constexpr qint64 FIRST_READ = 32 * 1024;

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// True when at least six bytes lie between `payload` and `end` and they are the EXIF identifier;
// the caller must already have made those bytes present in `head`.
bool isExifPayload(const QByteArray& head, qint64 payload, qint64 end)
{
    return end - payload >= 6 && memcmp(head.constData() + payload, "Exif\0\0", 6) == 0;
}
} // namespace

// Makes `head` hold the file's bytes [0, end). Each growth at least doubles the buffer, capped at
// the file size: with 32 KiB held, end at 40 KiB and a 1 MiB file, it reads up to 64 KiB. With fd
// -1 (a file in memory), `head` already spans fileSize, so every request returns at one of the
// first two checks and no read is made.
bool JpegHeader::ensure(int fd, qint64 end)
{
    if (end <= head.size())
        return true;
    if (end > fileSize)
        return false;
    // Read ahead generously: headers are small, and one read beats many.
    const qint64 want = std::min(fileSize, std::max(end, qint64(head.size()) * 2));
    const qint64 old = head.size();
    head.resize(want);
    // `head` is resized before the read so readAt writes into owned memory; the second resize
    // trims whatever a short read did not fill, and the answer is then false if `end` is still not
    // covered.
    const qint64 done = old + qint64(FileUtil::readAt(fd, std::size_t(old), std::size_t(want - old), head.data() + old));
    head.resize(done);
    return end <= done;
}

bool JpegHeader::read(const QString& path, Walk walk, QString* error)
{
    struct stat st {};
    const int fd = FileUtil::openRegularFile(path, error, &st);
    if (fd < 0)
        return false;
    // The size comes from the stat that openRegularFile filled in; the descriptor is closed
    // whether or not the walk succeeds.
    const bool ok = read(fd, st.st_size, walk, error);
    ::close(fd);
    return ok;
}

bool JpegHeader::read(int fd, Walk walk, QString* error)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return fail(error, QString::fromLocal8Bit(strerror(errno)));
    return read(fd, st.st_size, walk, error);
}

// Resetting every field means a reused JpegHeader keeps no segments or EXIF bounds from an earlier
// file. The first read takes FIRST_READ bytes, or the whole file when it is shorter; an empty file
// passes this step and fails in walk() for having fewer than two bytes.
bool JpegHeader::read(int fd, qint64 size, Walk walk, QString* error)
{
    *this = JpegHeader{};
    fileSize = size;
    head.reserve(int(std::min(fileSize, FIRST_READ)));
    if (!ensure(fd, std::min(fileSize, FIRST_READ)))
        return fail(error, QStringLiteral("Not a JPEG file: too short"));
    return this->walk(fd, walk, error);
}

bool JpegHeader::read(const QByteArray& file, Walk walk, QString* error)
{
    *this = JpegHeader{};
    head = file;
    fileSize = file.size();
    return this->walk(-1, walk, error); // everything is in memory: ensure() never reads
}

bool JpegHeader::walk(int fd, Walk walk, QString* error)
{
    if (head.size() < 2)
        return fail(error, QStringLiteral("Not a JPEG file: too short"));
    auto byteAt = [this](qint64 i) { return uint8_t(head.at(qsizetype(i))); };
    if (byteAt(0) != 0xFF || byteAt(1) != 0xD8)
        return fail(error, QStringLiteral("Not a JPEG file: no start of image marker"));

    qint64 pos = 2;
    bool first = true;
    while (true) {
        // Find the next marker; fill bytes (0xFF runs) and stray bytes between segments are skipped,
        // as decoders do.
        while (true) {
            // Running out of bytes counts as success only under UNTIL_EXIF and only at the true
            // end of the file, meaning no EXIF was found. A short read mid-file, or any end under
            // UNTIL_SCAN, is an error.
            if (!ensure(fd, pos + 1))
                return walk == Walk::UNTIL_EXIF && pos >= fileSize ? true
                                                                   : fail(error, QStringLiteral("JPEG header ends before the image data"));
            if (byteAt(pos) == 0xFF) {
                if (!ensure(fd, pos + 2))
                    return fail(error, QStringLiteral("JPEG header ends inside a marker"));
                const uint8_t m = byteAt(pos + 1);
                // 0xFF 0xFF is fill and 0xFF 0x00 a stuffed zero. Both advance one byte, so the
                // loop stops on the last 0xFF of a run: FF FF E1 breaks with pos at the second FF.
                if (m != 0xFF && m != 0x00)
                    break;
            }
            ++pos;
        }
        const uint8_t marker = byteAt(pos + 1);
        if (marker == 0xD9 || marker == 0xDA)
            return true; // end of image, or the first scan: the header is over
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2; // markers without a length
            continue;
        }
        if (marker == 0xD8)
            return fail(error, QStringLiteral("JPEG header holds a second start of image marker"));
        if (!ensure(fd, pos + 4))
            return fail(error, QStringLiteral("JPEG segment length past the end of the file"));
        // The big-endian length counts its own two bytes but not the marker, so a segment ends at
        // pos + 2 + length: FF E1 00 10 at pos 2 ends at 20.
        const qint64 length = qint64(byteAt(pos + 2)) << 8 | byteAt(pos + 3);
        if (length < 2)
            return fail(error, QStringLiteral("JPEG segment with an invalid length"));
        const qint64 end = pos + 2 + length;
        if (end > fileSize)
            return fail(error, QStringLiteral("JPEG segment length past the end of the file"));
        segments.push_back({marker, pos, end});
        if (marker == 0xE1) {
            // Ten bytes (marker, length, identifier) are enough to recognise EXIF. The whole
            // segment is loaded only for the first EXIF APP1, because exifTiff() copies it out of
            // `head`.
            if (!ensure(fd, std::min(end, pos + 10)))
                return fail(error, QStringLiteral("JPEG segment length past the end of the file"));
            if (isExifPayload(head, pos + 4, end)) {
                ++exifSegments;
                if (exifStart < 0) {
                    if (!ensure(fd, end))
                        return fail(error, QStringLiteral("JPEG segment length past the end of the file"));
                    exifStart = pos;
                    exifEnd = end;
                    if (walk == Walk::UNTIL_EXIF)
                        return true;
                }
            }
        } else if (marker == 0xE0 && first) {
            // Nine bytes are needed: marker, length and "JFIF\0". Only a JFIF APP0 that is the
            // first segment with a length moves insertAt past itself; any other APP0 leaves it at
            // 2, right after SOI.
            if (ensure(fd, std::min(end, pos + 9)) && end - pos >= 9 && memcmp(head.constData() + pos + 4, "JFIF\0", 5) == 0)
                insertAt = end;
        }
        // Markers without a length skip this line through `continue`, so they do not stop a
        // following APP0 from counting as the first segment.
        first = false;
        pos = end;
    }
}

QByteArray JpegHeader::exifTiff() const
{
    if (!hasExif())
        return {};
    // The ten bytes of marker, length and identifier are dropped, and the rest up to the segment's
    // end is the TIFF block. `head` holds all of it because the walk ensured the first EXIF APP1's
    // whole extent.
    return head.mid(qsizetype(exifStart + APP1_HEADER), qsizetype(exifEnd - exifStart - APP1_HEADER));
}

QByteArray JpegHeader::app1For(const QByteArray& tiff)
{
    QByteArray out;
    // The length field counts itself and the six-byte identifier but not the marker: 4096 bytes of
    // TIFF give 4104, and the returned segment is 4106 bytes. A TIFF of MAX_TIFF_SIZE gives
    // exactly 65535.
    const int length = 2 + 6 + int(tiff.size());
    out.reserve(length + 2);
    out.append(char(0xFF)).append(char(0xE1)).append(char(length >> 8)).append(char(length & 0xFF));
    out.append("Exif\0\0", 6).append(tiff);
    return out;
}

} // namespace zentrova
