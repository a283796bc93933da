/*
 * Streams a ZIP archive into a ByteSink without seeking: beginEntry writes a local header with
 * zeroed CRC and sizes, write feeds the running CRC-32 and one reused raw-deflate stream, and
 * closeEntry ends that stream and writes a data descriptor. Every byte goes through put, so
 * `offset` always equals the bytes written, which fixes each entry's header offset and the central
 * directory's start. Entries are kept in order until finish writes the central directory, any
 * Zip64 records and the end record, then finishes the sink. beginEntry closes an open entry
 * itself, and once finish succeeds no entry can be started.
 */
#include "archive/ZipStreamWriter.h"

#include "archive/ZipFormat.h"
#include "archive/ZipStreamReader.h"

#include <zlib.h>

#include <vector>

namespace zentrova {

using namespace ZipFormat;

// One archive entry, kept until finish: name and extra field in the bytes the local header wrote;
// crc, compressed and size grow as data is written; offset is where the local header starts.
struct ZipStreamWriter::Entry {
    QByteArray name;
    QByteArray extra;
    std::uint16_t flags = 0;
    std::uint32_t dosTime = 0;
    std::uint32_t crc = 0;
    qint64 compressed = 0;
    qint64 size = 0;
    qint64 offset = 0;
    bool directory = false;
};

// Window bits of -15 make zlib write raw deflate data with no zlib header or trailer, which is
// what ZIP method 8 stores. The 64 KB output buffer is reused for every call.
struct ZipStreamWriter::Deflater {
    z_stream z{};
    std::vector<unsigned char> out = std::vector<unsigned char>(64 * 1024);
    Deflater() { deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY); }
    ~Deflater() { deflateEnd(&z); }
};

ZipStreamWriter::ZipStreamWriter(ByteSink& s) : sink(s), deflater(std::make_unique<Deflater>()) {}

ZipStreamWriter::~ZipStreamWriter() = default;

QByteArray ZipStreamWriter::countExtra(qint64 count)
{
    const QByteArray digits = QByteArray::number(count);
    // A tagged record header is 4 bytes (2 of tag, 2 of length), so up to three digits cannot be
    // read as one. For example, 999 gives "999", while 1000 gives the tag, a length of 4 and
    // "1000": 8 bytes.
    if (digits.size() < 4)
        return digits; // shorter than a record header: every reader passes over it
    QByteArray record;
    put16(record, ZipExtra::COUNT_RECORD);
    put16(record, static_cast<std::uint32_t>(digits.size()));
    return record + digits;
}

// The only path to the sink: `offset` grows only by what was written.
bool ZipStreamWriter::put(const char* data, qint64 size, QString* error)
{
    if (!sink.write(data, size, error))
        return false;
    offset += size;
    return true;
}

bool ZipStreamWriter::beginEntry(const QString& name, const QByteArray& extra, const QDateTime& modified, QString* error)
{
    if (finished) {
        if (error)
            *error = QStringLiteral("archive already finished");
        return false;
    }
    // Closing first writes the open entry's descriptor before the new header, so entries never
    // interleave.
    if (open && !closeEntry(error))
        return false;
    if (names.contains(name)) {
        if (error)
            *error = QStringLiteral("duplicate entry: ") + name;
        return false;
    }
    Entry e;
    e.name = name.toUtf8();
    e.extra = extra;
    // The local and central headers store both lengths in 16 bits.
    if (e.name.size() > 0xffff || extra.size() > 0xffff) {
        if (error)
            *error = QStringLiteral("entry name or extra field too long: ") + name;
        return false;
    }
    bool ascii = true;
    for (char c : e.name)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Bit 3 says the CRC and sizes follow the data, since they are unknown when the header is
    // written. The UTF-8 bit is set only when some byte is 0x80 or above.
    e.flags = FLAG_DESCRIPTOR | (ascii ? 0 : FLAG_UTF8);
    e.dosTime = dosDateTime(modified);
    e.offset = offset;
    e.directory = name.endsWith(QLatin1Char('/'));
    QByteArray h;
    put32(h, LOCAL_SIGNATURE);
    // Version 2.0 is enough to extract deflate.
    put16(h, 20);
    put16(h, e.flags);
    put16(h, DEFLATED);
    put32(h, e.dosTime);
    put32(h, 0); // crc, sizes: in the data descriptor
    put32(h, 0);
    put32(h, 0);
    put16(h, static_cast<std::uint32_t>(e.name.size()));
    put16(h, static_cast<std::uint32_t>(e.extra.size()));
    h += e.name;
    h += e.extra;
    // The name is registered only after its header reaches the sink, so a failed write leaves it
    // free.
    if (!put(h.constData(), h.size(), error))
        return false;
    names.insert(name);
    entries.append(e);
    // The one z_stream is reset rather than rebuilt for each entry.
    deflateReset(&deflater->z);
    open = true;
    return true;
}

bool ZipStreamWriter::deflateChunk(const char* data, qint64 size, bool last, QString* error)
{
    z_stream& z = deflater->z;
    Entry& e = entries.last();
    do {
        // avail_in is a uInt, so input is fed in slices of at most 1 GB. The outer loop runs at
        // least once, so a closing call with no input still sends Z_FINISH.
        const uInt take = static_cast<uInt>(std::min<qint64>(size, 1 << 30));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z.avail_in = take;
        data += take;
        size -= take;
        // Z_FINISH is passed only with the final slice of the last call.
        const int flush = (last && size == 0) ? Z_FINISH : Z_NO_FLUSH;
        int rc;
        do {
            z.next_out = deflater->out.data();
            z.avail_out = static_cast<uInt>(deflater->out.size());
            rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) {
                if (error)
                    *error = QStringLiteral("deflate failed");
                return false;
            }
            const qint64 produced = static_cast<qint64>(deflater->out.size() - z.avail_out);
            if (produced > 0) {
                if (!put(reinterpret_cast<const char*>(deflater->out.data()), produced, error))
                    return false;
                e.compressed += produced;
            }
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    } while (size > 0);
    return true;
}

bool ZipStreamWriter::write(const char* data, qint64 size, QString* error)
{
    if (!open) {
        if (error)
            *error = QStringLiteral("no entry open");
        return false;
    }
    Entry& e = entries.last();
    // An empty write succeeds even on a directory entry.
    if (size <= 0)
        return true;
    if (e.directory) {
        if (error)
            *error = QStringLiteral("a directory entry holds no data: ") + QString::fromUtf8(e.name);
        return false;
    }
    qint64 done = 0;
    while (done < size) {
        // crc32 takes a uInt length too, so the checksum runs over the same 1 GB slices, starting
        // from 0 for a new entry.
        const uInt n = static_cast<uInt>(std::min<qint64>(size - done, 1 << 30));
        e.crc = static_cast<std::uint32_t>(crc32(e.crc, reinterpret_cast<const Bytef*>(data + done), n));
        done += n;
    }
    e.size += size;
    return deflateChunk(data, size, false, error);
}

bool ZipStreamWriter::closeEntry(QString* error)
{
    if (!open)
        return true;
    // Ends the raw deflate stream; a directory entry still gets its short empty stream here.
    if (!deflateChunk(nullptr, 0, true, error))
        return false;
    open = false;
    const Entry& e = entries.last();
    // The descriptor holds 32-bit sizes, and 0xffffffff itself is the value that tells readers to
    // look in Zip64 fields.
    if (e.size >= 0xffffffffLL || e.compressed >= 0xffffffffLL) {
        if (error)
            *error = QStringLiteral("entry too large (an entry is limited to 4 GB): ") + QString::fromUtf8(e.name);
        return false;
    }
    // 16 bytes: signature, CRC-32, compressed size, uncompressed size.
    QByteArray d;
    put32(d, DESCRIPTOR_SIGNATURE);
    put32(d, e.crc);
    put32(d, static_cast<std::uint32_t>(e.compressed));
    put32(d, static_cast<std::uint32_t>(e.size));
    return put(d.constData(), d.size(), error);
}

bool ZipStreamWriter::finish(QString* error)
{
    if (finished)
        return true;
    if (!closeEntry(error))
        return false;
    // Past 4 GB or 65,535 entries the Zip64 records carry what the classic fields cannot. The central
    // records hold no bare-digit count (readers parse central extra fields as tagged records; the import
    // reads the count from the local headers), only a Zip64 record with the offset where it is needed.
    constexpr qint64 MAX32 = 0xffffffffLL;
    // The central directory starts right after the last descriptor.
    const qint64 start = offset;
    bool anyZip64 = false;
    QByteArray c;
    for (const Entry& e : entries) {
        // Only a local header offset can reach 4 GB, because sizes are capped at closeEntry. The
        // Zip64 extra record (tag 1, 8 bytes) therefore carries just the offset, and the classic
        // field holds 0xffffffff.
        const bool far = e.offset >= MAX32;
        anyZip64 = anyZip64 || far;
        QByteArray extra;
        if (far) {
            put16(extra, 0x0001);
            put16(extra, 8);
            put32(extra, static_cast<std::uint32_t>(e.offset & MAX32));
            put32(extra, static_cast<std::uint32_t>(e.offset >> 32));
        }
        put32(c, CENTRAL_SIGNATURE);
        // Version 4.5 is declared only where a Zip64 record is present.
        put16(c, (3 << 8) | (far ? 45 : 20)); // made on Unix
        put16(c, far ? 45 : 20);
        put16(c, e.flags);
        put16(c, DEFLATED);
        put32(c, e.dosTime);
        put32(c, e.crc);
        put32(c, static_cast<std::uint32_t>(e.compressed));
        put32(c, static_cast<std::uint32_t>(e.size));
        put16(c, static_cast<std::uint32_t>(e.name.size()));
        put16(c, static_cast<std::uint32_t>(extra.size()));
        put16(c, 0); // comment
        put16(c, 0); // disk
        put16(c, 0); // internal attributes
        // Unix mode bits go in the upper 16 bits. A directory gets 040755 plus the MS-DOS
        // directory bit 0x10; a file gets 0100644.
        put32(c, e.directory ? ((040755u << 16) | 0x10) : (0100644u << 16));
        put32(c, static_cast<std::uint32_t>(far ? MAX32 : e.offset));
        c += e.name;
        c += extra;
        // Flushing in 64 KB batches keeps memory bounded for many entries; `offset` then already
        // counts the flushed part.
        if (c.size() >= 64 * 1024) {
            if (!put(c.constData(), c.size(), error))
                return false;
            c.clear();
        }
    }
    // Size of the central directory, flushed and pending. For example, a start of 1000, 70,000
    // bytes flushed (offset 71,000) and 500 pending give 70,500.
    const qint64 size = offset + c.size() - start;
    const qint64 count = entries.size();
    // 0xffff and 0xffffffff are themselves Zip64 markers in the end record, so reaching them also
    // needs Zip64.
    if (anyZip64 || count >= 0xffff || start >= MAX32 || size >= MAX32) {
        // Where the Zip64 end record will begin, counting bytes not yet flushed.
        const qint64 record = offset + c.size();
        put32(c, 0x06064b50); // Zip64 end of central directory
        // The size of the record after its first 12 bytes: 56 - 12.
        put32(c, 44);
        put32(c, 0);
        put16(c, (3 << 8) | 45);
        put16(c, 45);
        put32(c, 0);
        put32(c, 0);
        // Entries on this disk, total entries, directory size and start, each as a low and a high
        // 32-bit half.
        for (qint64 v : {count, count, size, start}) {
            put32(c, static_cast<std::uint32_t>(v & MAX32));
            put32(c, static_cast<std::uint32_t>(v >> 32));
        }
        put32(c, 0x07064b50); // its locator
        put32(c, 0);
        put32(c, static_cast<std::uint32_t>(record & MAX32));
        put32(c, static_cast<std::uint32_t>(record >> 32));
        // Total disks: one.
        put32(c, 1);
    }
    put32(c, END_SIGNATURE);
    put16(c, 0);
    put16(c, 0);
    // Values are clamped, so past the limits the classic fields hold the markers that send readers
    // to the Zip64 record.
    put16(c, static_cast<std::uint32_t>(std::min<qint64>(count, 0xffff)));
    put16(c, static_cast<std::uint32_t>(std::min<qint64>(count, 0xffff)));
    put32(c, static_cast<std::uint32_t>(std::min(size, MAX32)));
    put32(c, static_cast<std::uint32_t>(std::min(start, MAX32)));
    put16(c, 0);
    if (!put(c.constData(), c.size(), error))
        return false;
    finished = true;
    return sink.finish(error);
}

} // namespace zentrova
