/*
 * Reads ZIP entries one after another from a ByteSource, from local headers only, without the
 * central directory. nextEntry skips the unread rest of the current entry, then parses the next
 * local header. read returns the entry's data, copied or inflated, while keeping a running CRC and
 * size. At the end of each entry checkEnd compares those with the header's values, or with a data
 * descriptor's. Any error sets `failed`, and from then on every call fails. ZipExtra::countOf
 * reads the entry count the export stores in an extra field, and ArchiveMarker recognises the
 * encryption marker at a file's start.
 */
#include "archive/ZipStreamReader.h"

#include "archive/ZipFormat.h"

#include <QFile>

#include <zlib.h>

#include <vector>

namespace zentrova {

using namespace ZipFormat;

namespace {
// 64 KiB read from the source at a time into buf.
constexpr size_t BUFFER = 64 * 1024;
}

struct ZipStreamReader::Impl {
    ByteSource& source;
    qint64 maxEntrySize;
    std::vector<char> buf = std::vector<char>(BUFFER);
    // The unread bytes are buf[pos, len).
    size_t pos = 0, len = 0;
    bool sourceEnded = false;
    // Sticky: once set, readData and nextEntry return only errors.
    bool failed = false;
    // Set at a clean end of the source or at a signature that is not a local header, such as the
    // central directory's.
    bool ended = false;

    // the current entry
    bool inEntry = false;
    // Set by checkEnd once the CRC and sizes have been verified.
    bool entryDone = false;
    ZipEntry entry;
    bool descriptor = false;
    std::uint32_t crcExpected = 0;
    // Taken from the local header, then replaced by the data descriptor's values when there is
    // one.
    qint64 compressedExpected = 0, sizeExpected = 0;
    std::uint32_t crc = 0;
    qint64 compressedRead = 0, produced = 0;
    z_stream z{};
    // The inflater is initialised once and reset for each deflated entry.
    bool zReady = false;

    Impl(ByteSource& s, qint64 m) : source(s), maxEntrySize(m) {}
    ~Impl()
    {
        if (zReady)
            inflateEnd(&z);
    }

    bool fail(QString* error, const QString& text)
    {
        failed = true;
        if (error)
            *error = text;
        return false;
    }

    // At least one byte buffered, false at the end of the source (or on its failure, with *error set).
    bool fill(QString* error)
    {
        if (pos < len)
            return true;
        // Once the source has ended it is not read again.
        if (sourceEnded)
            return false;
        pos = 0;
        const qint64 n = source.read(buf.data(), static_cast<qint64>(buf.size()), error);
        // A source failure leaves the source's message in *error and makes the failure sticky.
        if (n < 0) {
            failed = true;
            sourceEnded = true;
            len = 0;
            return false;
        }
        len = static_cast<size_t>(n);
        if (n == 0)
            sourceEnded = true;
        return len > 0;
    }

    // Exactly n bytes into out, or false: *got tells how many there were before the end.
    bool readExact(char* out, size_t n, QString* error, size_t* got = nullptr)
    {
        size_t done = 0;
        // `got` lets nextEntry tell a clean end (0 bytes) from a truncated signature.
        while (done < n) {
            if (!fill(error)) {
                if (got)
                    *got = done;
                return false;
            }
            const size_t take = std::min(n - done, len - pos);
            std::memcpy(out + done, buf.data() + pos, take);
            pos += take;
            done += take;
        }
        if (got)
            *got = done;
        return true;
    }

    bool skip(qint64 n, QString* error)
    {
        while (n > 0) {
            if (!fill(error))
                return false;
            const size_t take = static_cast<size_t>(std::min<qint64>(n, static_cast<qint64>(len - pos)));
            pos += take;
            n -= static_cast<qint64>(take);
        }
        return true;
    }

    bool checkEnd(QString* error)
    {
        // The descriptor may start with its signature. With it, the 12 bytes after it overwrite
        // d[0..11]; without it, the first 4 bytes read are the CRC and 8 more follow at d+4.
        // Either way CRC and sizes lie at d[0..11].
        if (descriptor) {
            char d[16];
            if (!readExact(d, 4, error))
                return fail(error, failed ? *error : QStringLiteral("Unexpected end of ZLIB input stream"));
            size_t at = 0;
            if (get32(d) == DESCRIPTOR_SIGNATURE) {
                if (!readExact(d, 12, error))
                    return fail(error, QStringLiteral("Unexpected end of ZLIB input stream"));
            } else {
                if (!readExact(d + 4, 8, error))
                    return fail(error, QStringLiteral("Unexpected end of ZLIB input stream"));
            }
            crcExpected = get32(d + at);
            compressedExpected = get32(d + at + 4);
            // Each field is read as 32 bits.
            sizeExpected = get32(d + at + 8);
        }
        const QString name = entry.name;
        if (crc != crcExpected)
            return fail(error, QStringLiteral("invalid entry CRC (expected 0x%1 but got 0x%2) in ")
                                   .arg(crcExpected, 8, 16, QLatin1Char('0'))
                                   .arg(crc, 8, 16, QLatin1Char('0')) + name);
        // Sizes are compared modulo 2^32, matching what a 32-bit field can hold; for example,
        // 4294967297 bytes read matches a recorded size of 1.
        if ((compressedExpected & 0xffffffffLL) != (compressedRead & 0xffffffffLL)
            || (sizeExpected & 0xffffffffLL) != (produced & 0xffffffffLL))
            return fail(error, QStringLiteral("invalid entry size in ") + name);
        entryDone = true;
        return true;
    }

    qint64 readData(char* out, qint64 maximum, QString* error)
    {
        if (failed)
            return fail(error, QStringLiteral("archive stream failed earlier")), -1;
        // Returns 0 between entries and after an entry has been verified.
        if (!inEntry || entryDone)
            return 0;
        if (maximum <= 0)
            return 0;
        qint64 n = 0;
        if (entry.method == STORED) {
            const qint64 left = compressedExpected - compressedRead;
            // All bytes of a stored entry are consumed: checkEnd reads any descriptor and verifies
            // before 0 is returned.
            if (left == 0) {
                if (!checkEnd(error))
                    return -1;
                return 0;
            }
            if (!fill(error))
                return fail(error, failed ? *error : QStringLiteral("Unexpected end of stored entry ") + entry.name), -1;
            // Never more than asked, than the entry has left, or than is buffered.
            n = std::min<qint64>({maximum, left, static_cast<qint64>(len - pos)});
            std::memcpy(out, buf.data() + pos, static_cast<size_t>(n));
            pos += static_cast<size_t>(n);
            compressedRead += n;
        } else {
            // Loops until inflate produces a byte or the deflate stream ends.
            while (n == 0) {
                if (!fill(error))
                    return fail(error, failed ? *error : QStringLiteral("Unexpected end of ZLIB input stream")), -1;
                qint64 avail = static_cast<qint64>(len - pos);
                // Without a descriptor, input is capped at the entry's compressed size so inflate
                // never reads into the next header. With one, inflate finds the end itself and the
                // bytes it leaves stay in buf for the descriptor.
                if (!descriptor)
                    avail = std::min(avail, compressedExpected - compressedRead);
                if (avail <= 0 && !descriptor)
                    return fail(error, QStringLiteral("invalid entry compressed size in ") + entry.name), -1;
                z.next_in = reinterpret_cast<Bytef*>(buf.data() + pos);
                z.avail_in = static_cast<uInt>(avail);
                z.next_out = reinterpret_cast<Bytef*>(out);
                // Capped at 2^30 so the count fits zlib's uInt.
                z.avail_out = static_cast<uInt>(std::min<qint64>(maximum, 1 << 30));
                const int rc = inflate(&z, Z_NO_FLUSH);
                const qint64 used = avail - static_cast<qint64>(z.avail_in);
                // Only the bytes inflate consumed advance pos; the rest stay for the next call or
                // the descriptor.
                pos += static_cast<size_t>(used);
                compressedRead += used;
                n = static_cast<qint64>(std::min<qint64>(maximum, 1 << 30) - z.avail_out);
                if (rc == Z_STREAM_END) {
                    // CRC and size are updated here because this path returns before the shared
                    // tail below.
                    crc = static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<Bytef*>(out), static_cast<uInt>(n)));
                    produced += n;
                    if (produced > maxEntrySize)
                        return fail(error, QStringLiteral("entry exceeds the size limit: ") + entry.name), -1;
                    if (!checkEnd(error))
                        return -1;
                    return n;
                }
                if (rc != Z_OK && rc != Z_BUF_ERROR)
                    return fail(error, QStringLiteral("invalid deflate data in ") + entry.name
                                           + (z.msg ? QStringLiteral(": ") + QString::fromLatin1(z.msg) : QString())),
                           -1;
                // Z_BUF_ERROR means only "no progress this call", but with no input used and no
                // output made the loop would never end.
                if (rc == Z_BUF_ERROR && used == 0 && n == 0)
                    return fail(error, QStringLiteral("invalid deflate data in ") + entry.name), -1;
            }
        }
        // Shared tail for stored data and for deflate output before the stream end.
        crc = static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<Bytef*>(out), static_cast<uInt>(n)));
        produced += n;
        if (produced > maxEntrySize)
            return fail(error, QStringLiteral("entry exceeds the size limit: ") + entry.name), -1;
        return n;
    }
};

ZipStreamReader::ZipStreamReader(ByteSource& source, qint64 maxEntrySize)
    : d(std::make_unique<Impl>(source, maxEntrySize))
{
}

ZipStreamReader::~ZipStreamReader() = default;

std::optional<ZipEntry> ZipStreamReader::nextEntry(QString* error)
{
    Impl& s = *d;
    // Cleared so an empty error after nullopt means the archive ended normally.
    if (error)
        error->clear();
    if (s.failed) {
        s.fail(error, QStringLiteral("archive stream failed earlier"));
        return std::nullopt;
    }
    if (s.ended)
        return std::nullopt;
    // An entry not read to its end is drained, which also verifies its CRC.
    if (s.inEntry && !s.entryDone) {
        char scratch[4096];
        qint64 n;
        while ((n = s.readData(scratch, sizeof scratch, error)) > 0) {
        }
        if (n < 0)
            return std::nullopt;
    }
    s.inEntry = false;

    char h[LOCAL_HEADER_SIZE];
    size_t got = 0;
    if (!s.readExact(h, 4, error, &got)) {
        if (s.failed)
            return std::nullopt;
        // No byte at all is a clean end; 1 to 3 bytes is a truncated signature.
        if (got == 0) {
            s.ended = true;
            return std::nullopt;
        }
        s.fail(error, QStringLiteral("truncated archive: incomplete signature"));
        return std::nullopt;
    }
    if (get32(h) != LOCAL_SIGNATURE) {
        s.ended = true;
        return std::nullopt;
    }
    if (!s.readExact(h + 4, LOCAL_HEADER_SIZE - 4, error)) {
        s.fail(error, QStringLiteral("truncated archive: incomplete local header"));
        return std::nullopt;
    }
    ZipEntry e;
    // Offsets follow the local header layout: flags, method, DOS time, CRC, compressed size, size,
    // name length, extra length.
    e.flags = get16(h + 6);
    e.method = get16(h + 8);
    e.modified = fromDosDateTime(get32(h + 10));
    s.crcExpected = get32(h + 14);
    s.compressedExpected = get32(h + 18);
    s.sizeExpected = get32(h + 22);
    const std::uint16_t nameLength = get16(h + 26), extraLength = get16(h + 28);
    QByteArray name(nameLength, Qt::Uninitialized);
    e.extra = QByteArray(extraLength, Qt::Uninitialized);
    if (!s.readExact(name.data(), nameLength, error) || !s.readExact(e.extra.data(), extraLength, error)) {
        s.fail(error, QStringLiteral("truncated archive: incomplete entry name or extra field"));
        return std::nullopt;
    }
    e.name = QString::fromUtf8(name);
    // Without the UTF-8 flag the name stays UTF-8 only if it round-trips unchanged; otherwise it
    // is read as Latin-1.
    if (!(e.flags & FLAG_UTF8) && e.name.toUtf8() != name)
        e.name = QString::fromLatin1(name);
    if (e.flags & FLAG_ENCRYPTED) {
        s.fail(error, QStringLiteral("encrypted ZIP entry not supported: ") + e.name);
        return std::nullopt;
    }
    if (e.method != STORED && e.method != DEFLATED) {
        s.fail(error, QStringLiteral("invalid compression method %1 in ").arg(e.method) + e.name);
        return std::nullopt;
    }
    s.descriptor = (e.flags & FLAG_DESCRIPTOR) != 0;
    if (s.descriptor && e.method == STORED) {
        // A stored entry's end can only be found by its size; with a descriptor the header carries none.
        if (s.compressedExpected == 0 && s.sizeExpected == 0 && s.crcExpected == 0) {
            s.fail(error, QStringLiteral("stored entry with a data descriptor and no size: ") + e.name);
            return std::nullopt;
        }
        // The header's size finds the end; the descriptor after the data is then read and checked too.
    }
    // A stored entry's compressed and plain sizes must agree, since readData stops on the
    // compressed size.
    if (e.method == STORED && s.compressedExpected != s.sizeExpected) {
        s.fail(error, QStringLiteral("invalid stored entry size in ") + e.name);
        return std::nullopt;
    }
    if (e.method == DEFLATED) {
        if (!s.zReady) {
            // Raw deflate (window bits -15): ZIP entries carry no zlib header.
            inflateInit2(&s.z, -15);
            s.zReady = true;
        } else {
            inflateReset(&s.z);
        }
    }
    // Resets every per-entry counter so the CRC and sizes start fresh.
    s.entry = e;
    s.inEntry = true;
    s.entryDone = false;
    s.crc = 0;
    s.compressedRead = 0;
    s.produced = 0;
    return e;
}

qint64 ZipStreamReader::read(char* buffer, qint64 maximum, QString* error)
{
    return d->readData(buffer, maximum, error);
}

namespace {
qint64 digitsOf(const QByteArray& digits)
{
    // At most 18 digits, so n stays below 10^18 and cannot overflow qint64.
    if (digits.isEmpty() || digits.size() > 18)
        return -1;
    qint64 n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}
} // namespace

qint64 ZipExtra::countOf(const QByteArray& extra)
{
    // An extra field that is only decimal digits is the count itself, for example "250" → 250.
    if (const qint64 bare = digitsOf(extra); bare >= 0)
        return bare;
    // Tagged records: the count's own record, when there is one.
    for (qsizetype at = 0; at + 4 <= extra.size();) {
        const std::uint16_t id = ZipFormat::get16(extra.constData() + at);
        const std::uint16_t length = ZipFormat::get16(extra.constData() + at + 2);
        // A record running past the field ends the search with 0.
        if (at + 4 + length > extra.size())
            break;
        if (id == COUNT_RECORD)
            return std::max<qint64>(0, digitsOf(extra.mid(at + 4, length)));
        at += 4 + length;
    }
    return 0;
}

bool ArchiveMarker::isEncrypted(const QByteArray& head)
{
    // True only when the first MARKER_LENGTH bytes equal the marker; shorter input is false.
    return head.size() >= MARKER_LENGTH && head.left(MARKER_LENGTH) == QByteArray(ENCRYPTION_MARKER, MARKER_LENGTH);
}

bool ArchiveMarker::isEncryptedFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened counts as not encrypted.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return isEncrypted(f.read(MARKER_LENGTH));
}

bool ArchiveMarker::isCrptName(const QString& name)
{
    // Matches ".crpt" in any letter case.
    return name.endsWith(QStringLiteral(".crpt"), Qt::CaseInsensitive);
}

} // namespace zentrova
