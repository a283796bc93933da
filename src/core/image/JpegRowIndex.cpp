/*
 * Indexes a sequential Huffman-coded JPEG by rows of MCUs, so a region can be decoded without
 * decoding every row above it. build parses the header up to the first scan and builds the Huffman
 * tables. It then runs through the entropy-coded data once, decoding only as far as block
 * boundaries and DC differences. For each row it records the bit where the row begins and the DC
 * predictors in force there. excerpt turns a span of those rows into a small standalone JPEG
 * through a caller-supplied reader: the original header with a patched height, one synthetic flat
 * row that seeds the predictors, the rows' bits copied verbatim, and an EOI marker. BitReader and
 * BitWriter handle byte stuffing on each side.
 */
#include "image/JpegRowIndex.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zentrova {

namespace {

int read16(const unsigned char* p)
{
    return (p[0] << 8) | p[1];
}

// Canonical Huffman codes from a DHT table's counts per length and its symbols.
bool buildHuffman(const unsigned char* counts, const unsigned char* symbols, int total, JpegRowIndex::Huffman* h)
{
    *h = JpegRowIndex::Huffman();
    // More than 256 symbols cannot fit the values table.
    if (total > 256)
        return false;
    std::copy(symbols, symbols + total, h->values);
    // Canonical codes: codes of one length are consecutive, and moving to the next length doubles
    // the code.
    int code = 0, k = 0;
    for (int length = 1; length <= 16; ++length) {
        const int n = counts[length - 1];
        // Index into values = code + valueOffset. For counts of 0, 2 and 1 at lengths 1 to 3:
        // codes 00 and 01 get indices 0 and 1 with offset 0, and code 100 (4) gets index 2 with
        // offset 2 - 4 = -2.
        h->valueOffset[length] = k - code;
        for (int i = 0; i < n; ++i, ++k, ++code) {
            if (code >= (1 << length))
                return false; // more codes than the length holds: no such table
            const uint8_t symbol = symbols[k];
            h->code[symbol] = uint16_t(code);
            h->length[symbol] = uint8_t(length);
            // The fast table is indexed by the next 9 bits. A code of length L fills 2^(9 - L)
            // entries with the symbol in the low byte and L above it, so an entry is never zero
            // even for symbol 0.
            if (length <= 9)
                for (int fill = 0; fill < (1 << (9 - length)); ++fill)
                    h->fast[(code << (9 - length)) | fill] = uint16_t(symbol | (length << 8));
        }
        // -1 when a length has no codes, so any peeked value exceeds it and the search moves on.
        h->maxCode[length] = n ? code - 1 : -1;
        code <<= 1;
    }
    // Makes decode's search stop at length 17 at the latest.
    h->maxCode[17] = 0x7FFFFFFF; // ends the search
    h->defined = true;
    return true;
}

// Entropy-coded bits, most significant first; 0xFF 0x00 is one 0xFF, and any other marker ends the data
// (zeros follow, as a decoder would read).
class BitReader {
public:
    // The buffer holds the unread bits left-aligned. loaded counts the bytes fed in, zero fill
    // included. where maps each loaded byte's count, modulo 16, to its file offset, and realBytes
    // is loaded at the moment the data ended.
    BitReader(const unsigned char* data, std::size_t size, std::size_t start) : d(data), size(size), pos(start) {}

    void fill()
    {
        // Callers fill before each code, and a code plus its extra bits needs at most 16 + 15
        // bits.
        if (bits > 32)
            return;
        // Four bytes at once where none of them is 0xFF (nearly everywhere).
        if (!ended && pos + 4 <= size) {
            uint32_t word;
            std::memcpy(&word, d + pos, 4);
            // A byte of ~word is zero exactly where word has 0xFF. This is the usual has-zero-byte
            // test, and it holds in either byte order.
            if (((~word - 0x01010101u) & word & 0x80808080u) == 0) { // no byte of ~word is zero
                for (int i = 0; i < 4; ++i)
                    where[(loaded + uint64_t(i)) & 15] = pos + std::size_t(i);
                // The bytes are assembled big-endian whatever the host order, and shifted to sit
                // just below the bits already held (bits is at most 32 here).
                buffer |= uint64_t(uint32_t(d[pos]) << 24 | uint32_t(d[pos + 1]) << 16 | uint32_t(d[pos + 2]) << 8 | d[pos + 3]) << (32 - bits);
                bits += 32;
                loaded += 4;
                pos += 4;
                return;
            }
        }
        while (bits <= 56) {
            unsigned b = 0;
            if (!ended) {
                if (pos < size && d[pos] != 0xFF) {
                    b = d[pos];
                    where[loaded & 15] = pos++;
                } else if (pos + 1 < size && d[pos + 1] == 0x00) {
                    b = 0xFF;
                    where[loaded & 15] = pos;
                    pos += 2;
                } else {
                    // Any other marker, or the end of the buffer: from here on only zero bytes are
                    // fed, as a decoder would read them.
                    ended = true;
                    realBytes = loaded;
                }
            }
            buffer |= uint64_t(b) << (56 - bits);
            bits += 8;
            ++loaded;
        }
    }
    // n must be 1 to 32. receiveExtend never calls it with 0.
    unsigned peek(int n) const { return unsigned(buffer >> (64 - n)); }
    void skip(int n)
    {
        buffer <<= n;
        bits -= n;
    }
    // A symbol, or -1 for bits no code begins with.
    int decode(const JpegRowIndex::Huffman& h)
    {
        const unsigned quick = h.fast[peek(9)];
        if (quick) {
            skip(int(quick >> 8));
            return int(quick & 0xFF);
        }
        int length = 10;
        // In canonical order, a value above maxCode for this length is the prefix of a longer
        // code.
        while (int32_t(peek(length)) > h.maxCode[length])
            ++length;
        if (length > 16)
            return -1;
        // The clamp keeps a malformed table from indexing outside values.
        const int symbol = h.values[std::clamp(int(peek(length)) + h.valueOffset[length], 0, 255)];
        skip(length);
        return symbol;
    }
    int receiveExtend(int s)
    {
        if (s == 0)
            return 0;
        int v = int(peek(s));
        skip(s);
        // JPEG's EXTEND: values in the lower half of the range are negative. With s = 3, v = 2
        // gives 2 - 8 + 1 = -5, and v = 5 stays 5.
        return v < (1 << (s - 1)) ? v - (1 << s) + 1 : v;
    }
    // Bits taken so far: all loaded bytes, less what is still buffered.
    uint64_t consumed() const { return loaded * 8 - uint64_t(bits); }
    // Whether every bit consumed so far was in the data (not the zeros after its end).
    bool withinData() const { return !ended || consumed() <= realBytes * 8; }
    // The stuffed byte holding the next bit, and how many of its bits are used.
    JpegRowIndex::RowStart here() const
    {
        JpegRowIndex::RowStart r;
        const uint64_t c = consumed();
        r.bitCount = c;
        r.byte = where[(c / 8) & 15];
        r.bit = int(c % 8);
        return r;
    }

private:
    const unsigned char* d;
    std::size_t size, pos;
    uint64_t buffer = 0;
    int bits = 0;
    uint64_t loaded = 0, realBytes = 0;
    bool ended = false;
    std::size_t where[16] = {};
};

// Entropy-coded bits written with 0xFF stuffed, into room the caller has made.
class BitWriter {
public:
    explicit BitWriter(unsigned char* at) : at(at) {}
    // Fewer than 8 bits stay pending between calls, so pending plus n always fits the 64-bit
    // buffer.
    void put(uint32_t value, int n) // n <= 32
    {
        if (n == 0)
            return;
        // n = 32 gets its own mask because shifting a 32-bit 1 by 32 is undefined.
        buffer = (buffer << n) | (value & (n == 32 ? 0xFFFFFFFFu : (1u << n) - 1));
        bits += n;
        while (bits >= 8) {
            const unsigned char b = static_cast<unsigned char>(buffer >> (bits - 8));
            *at++ = b;
            if (b == 0xFF)
                *at++ = 0x00;
            bits -= 8;
        }
    }
    // Fills the last byte with 1 bits, as JPEG asks before a marker; put masks 0x7F down to the
    // bits needed.
    void padWithOnes()
    {
        if (bits % 8)
            put(0x7F, 8 - bits % 8);
    }
    unsigned char* end() const { return at; }

private:
    unsigned char* at;
    uint64_t buffer = 0;
    int bits = 0;
};

// The DC magnitude category: -5 gives 3, 0 gives 0.
int bitLength(int v)
{
    int n = 0;
    for (v = std::abs(v); v; v >>= 1)
        ++n;
    return n;
}

} // namespace

std::shared_ptr<const JpegRowIndex> JpegRowIndex::build(const unsigned char* data, std::size_t size, const std::atomic<bool>* cancel)
{
    // Needs the SOI marker.
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return nullptr;
    auto index = std::make_shared<JpegRowIndex>();
    JpegRowIndex& x = *index;
    struct FrameComponent {
        int id, h, v;
    };
    std::vector<FrameComponent> frame;
    bool sawFrame = false;
    std::size_t p = 2;
    // The header, up to the first scan.
    for (;;) {
        while (p < size && data[p] != 0xFF)
            ++p; // stray bytes, skipped as decoders do
        while (p < size && data[p] == 0xFF)
            ++p;
        // A marker byte and two length bytes must still follow.
        if (p + 2 >= size)
            return nullptr;
        const int marker = data[p++];
        // SOI, RST0 to RST7 and TEM carry no length.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue;
        // EOI before any scan: there is nothing to index.
        if (marker == 0xD9)
            return nullptr;
        const int length = read16(data + p);
        // The length counts its own two bytes.
        if (length < 2 || p + std::size_t(length) > size)
            return nullptr;
        const unsigned char* seg = data + p + 2;
        const int n = length - 2;
        // Baseline (C0) or extended sequential (C1) Huffman only, and only at 8-bit precision.
        if (marker == 0xC0 || marker == 0xC1) {
            if (sawFrame || n < 6 || seg[0] != 8)
                return nullptr;
            x.height = read16(seg + 1);
            x.width = read16(seg + 3);
            const int count = seg[5];
            if (x.width == 0 || x.height == 0 || count < 1 || count > 4 || n < 6 + 3 * count)
                return nullptr;
            // The file offset of the frame's height: past the two length bytes and the precision
            // byte. excerpt patches it.
            x.sofHeightAt = p + 3;
            for (int i = 0; i < count; ++i) {
                // Sampling factors are the high and low nibbles.
                const FrameComponent c{seg[6 + 3 * i], seg[7 + 3 * i] >> 4, seg[7 + 3 * i] & 15};
                if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4)
                    return nullptr;
                frame.push_back(c);
            }
            sawFrame = true;
        } else if (marker >= 0xC2 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            return nullptr; // progressive, lossless or arithmetic
        } else if (marker == 0xC4) {
            // One DHT segment may hold several tables, each 17 bytes of class, id and counts, then
            // its symbols.
            int at = 0;
            while (at + 17 <= n) {
                const int tableClass = seg[at] >> 4, id = seg[at] & 15;
                int total = 0;
                for (int i = 0; i < 16; ++i)
                    total += seg[at + 1 + i];
                // Class 0 is DC and 1 is AC; ids 0 to 3.
                if (tableClass > 1 || id > 3 || at + 17 + total > n)
                    return nullptr;
                if (!buildHuffman(seg + at + 1, seg + at + 17, total, tableClass ? &x.ac[id] : &x.dc[id]))
                    return nullptr;
                at += 17 + total;
            }
        } else if (marker == 0xDD) {
            // A nonzero restart interval puts RST markers inside the scan, and BitReader would
            // stop at them.
            if (n >= 2 && read16(seg) != 0)
                return nullptr; // restart markers: not indexed
        } else if (marker == 0xDA) {
            if (!sawFrame || n < 1)
                return nullptr;
            const int count = seg[0];
            if (count != int(frame.size()) || n < 1 + 2 * count + 3)
                return nullptr; // one scan must hold every component
            int hMax = 1, vMax = 1;
            for (const FrameComponent& c : frame) {
                hMax = std::max(hMax, c.h);
                vMax = std::max(vMax, c.v);
            }
            for (int i = 0; i < count; ++i) {
                const int id = seg[1 + 2 * i];
                const auto f = std::find_if(frame.begin(), frame.end(), [id](const FrameComponent& c) { return c.id == id; });
                if (f == frame.end())
                    return nullptr;
                Component c;
                // A single-component scan is not interleaved, so each MCU is one block.
                c.h = count == 1 ? 1 : f->h;
                c.v = count == 1 ? 1 : f->v;
                c.dcTable = seg[2 + 2 * i] >> 4;
                c.acTable = seg[2 + 2 * i] & 15;
                if (c.dcTable > 3 || c.acTable > 3 || !x.dc[c.dcTable].defined || !x.ac[c.acTable].defined)
                    return nullptr;
                x.components.push_back(c);
            }
            const unsigned char* spectral = seg + 1 + 2 * count;
            // Spectral start 0, end 63 and no successive approximation: the full sequential scan.
            if (spectral[0] != 0 || spectral[1] != 63 || spectral[2] != 0)
                return nullptr;
            // With one component that component is its own maximum, so its MCU is 8 × 8. With Y at
            // 2 × 2 and chroma at 1 × 1, the MCU is 16 × 16.
            if (count == 1) {
                // One component: its blocks in its own sampling.
                const FrameComponent& f = frame.front();
                x.mcuWidth = 8 * hMax / f.h;
                x.mcuHeight = 8 * vMax / f.v;
            } else {
                x.mcuWidth = 8 * hMax;
                x.mcuHeight = 8 * vMax;
            }
            // Rounded up: a width of 1000 with 16-pixel MCUs gives 63 per row.
            x.mcusPerRow = (x.width + x.mcuWidth - 1) / x.mcuWidth;
            x.mcuRows = (x.height + x.mcuHeight - 1) / x.mcuHeight;
            // The first byte of entropy-coded data, just after the SOS segment.
            x.scanStart = p + std::size_t(length);
            break;
        }
        p += std::size_t(length);
    }
    x.dataSize = size;
    // One start for each row, plus the end of the last one.
    x.rows.reserve(std::size_t(x.mcuRows) + 1);
    BitReader in(data, size, x.scanStart);
    // DC values are coded as differences, so the running sum per scan component is what a decoder
    // starting mid-file needs.
    int32_t predictor[4] = {};
    for (int row = 0; row < x.mcuRows; ++row) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return nullptr;
        in.fill();
        RowStart start = in.here();
        std::copy(predictor, predictor + 4, start.predictor);
        x.rows.push_back(start);
        for (int m = 0; m < x.mcusPerRow; ++m) {
            for (std::size_t c = 0; c < x.components.size(); ++c) {
                const Component& k = x.components[c];
                const Huffman& dcTable = x.dc[k.dcTable];
                const Huffman& acTable = x.ac[k.acTable];
                for (int b = 0; b < k.h * k.v; ++b) {
                    in.fill();
                    const int s = in.decode(dcTable);
                    // Categories above 11 cannot occur at 8-bit precision.
                    if (s < 0 || s > 11)
                        goto damaged;
                    predictor[c] += in.receiveExtend(s);
                    for (int i = 1; i < 64; ++i) {
                        in.fill();
                        const int rs = in.decode(acTable);
                        if (rs < 0)
                            goto damaged;
                        // An AC symbol holds a zero run and the size of the coefficient after it.
                        // The coefficient's bits are skipped, since only positions matter.
                        const int r = rs >> 4, bits = rs & 15;
                        if (bits) {
                            i += r;
                            in.skip(bits);
                        } else if (r == 15) {
                            // ZRL: 16 zeros, counting the loop's own increment.
                            i += 15;
                        } else {
                            // EOB: the rest of the block is zero.
                            break;
                        }
                    }
                }
            }
        }
        // Bits past the real data mean the file ended inside this row.
        if (!in.withinData())
            goto damaged; // this row ran past the data: it is not indexed
    }
    {
        // The end of the last row closes the final span.
        in.fill();
        RowStart end = in.here();
        std::copy(predictor, predictor + 4, end.predictor);
        x.rows.push_back(end);
    }
    return index;
damaged:
    // The row that did not end well is not indexed; where it starts, the one before it ends.
    if (x.rows.size() < 2)
        return nullptr;
    return index;
}

bool JpegRowIndex::excerpt(const ReadAt& read, int first, int last, std::vector<unsigned char>* out) const
{
    // first and last are inclusive MCU rows, clamped to the picture.
    first = std::max(first, 0);
    last = std::min(last, mcuRows - 1);
    // rows holds the start of every complete row and the end of the last one.
    if (first > last || std::size_t(last) + 1 >= rows.size())
        return false;
    // A row ends where the next begins, so the last row's end is rows[last + 1].
    const RowStart& from = rows[std::size_t(first)];
    const RowStart& to = rows[std::size_t(last) + 1];
    // The last MCU row may be partial: at height 1000 with 16-pixel rows, row 62 holds min(1000,
    // 1008) - 992 = 8 pixel rows.
    const int rowsOfPixels = std::min(height, (last + 1) * mcuHeight) - first * mcuHeight;
    // The excerpt is one MCU row taller than its rows, since the flat row sits above them.
    const int newHeight = mcuHeight + rowsOfPixels;
    if (newHeight > 0xFFFF)
        return false;
    // The rows' bytes, unstuffed: their bits begin from.bit bits into the first.
    const uint64_t bitsWanted = to.bitCount - from.bitCount;
    // Each data byte takes at most two stuffed bytes, with 2 spare, capped at the file's end.
    const std::size_t stuffedEnd = std::min(dataSize, from.byte + std::size_t((uint64_t(from.bit) + bitsWanted + 7) / 8) * 2 + 2);
    std::vector<unsigned char> stuffed(stuffedEnd - from.byte);
    if (!read(from.byte, stuffed.size(), stuffed.data()))
        return false;
    std::vector<unsigned char> bytes(stuffed.size() + 4);
    std::size_t n = 0;
    // Copies through each 0xFF and drops the byte after it, which in properly stuffed data is the
    // 0x00.
    for (std::size_t i = 0; i < stuffed.size();) {
        const auto* ff = static_cast<const unsigned char*>(std::memchr(stuffed.data() + i, 0xFF, stuffed.size() - i));
        const std::size_t upTo = ff ? std::size_t(ff - stuffed.data()) + 1 : stuffed.size();
        std::memcpy(bytes.data() + n, stuffed.data() + i, upTo - i);
        n += upTo - i;
        i = upTo + (ff ? 1 : 0); // the 0x00 after a data 0xFF
    }
    // Too few bytes in the file for the bits the index recorded.
    if (uint64_t(n) * 8 < uint64_t(from.bit) + bitsWanted)
        return false;

    // The header is copied verbatim up to the scan data, then its height is patched.
    out->resize(scanStart);
    if (!read(0, scanStart, out->data()))
        return false;
    (*out)[sofHeightAt] = static_cast<unsigned char>(newHeight >> 8);
    (*out)[sofHeightAt + 1] = static_cast<unsigned char>(newHeight & 0xFF);
    // Room for the flat row (at most 27 + 16 bits a block, doubled by stuffing) and the rows' bits.
    std::size_t blocks = 0;
    for (const Component& k : components)
        blocks += std::size_t(k.h * k.v);
    // 12 bytes per block: at most 16 + 11 + 16 = 43 bits, doubled by stuffing. Then the rows'
    // bytes, doubled, plus room for padding and EOI.
    out->resize(scanStart + std::size_t(mcusPerRow) * blocks * 12 + n * 2 + 16);
    BitWriter w(out->data() + scanStart);
    // The flat row: the first block of each component takes the running DC value, every other block the
    // same (a zero difference), and no AC coefficients.
    for (int m = 0; m < mcusPerRow; ++m) {
        for (std::size_t c = 0; c < components.size(); ++c) {
            const Component& k = components[c];
            const Huffman& dcTable = dc[k.dcTable];
            const Huffman& acTable = ac[k.acTable];
            for (int b = 0; b < k.h * k.v; ++b) {
                // The new file's predictors start at 0, so one difference equal to the recorded
                // predictor sets each component. A predictor of 37 is category 6.
                const int diff = m == 0 && b == 0 ? from.predictor[c] : 0;
                const int s = bitLength(diff);
                // Fails if a table lacks the category code or the EOB code the flat row needs.
                if (s > 11 || !dcTable.length[s] || !acTable.length[0x00])
                    return false;
                w.put(dcTable.code[s], dcTable.length[s]);
                // Negative values go in as diff + 2^s - 1, the inverse of receiveExtend: -5 with s
                // = 3 becomes 2.
                w.put(uint32_t(diff >= 0 ? diff : diff + (1 << s) - 1), s);
                w.put(acTable.code[0x00], acTable.length[0x00]);
            }
        }
    }
    // The rows' own bits, from wherever in their first byte they begin: that byte's rest, then four bytes
    // at a time, then the last bits.
    uint64_t left = bitsWanted;
    const unsigned char* p = bytes.data();
    // The bits of the first byte after from.bit. With from.bit 3 and many bits wanted, that is the
    // low 5 bits, shifted by 0.
    const int head = int(std::min<uint64_t>(uint64_t(8 - from.bit), left));
    w.put(uint32_t(*p++ >> (8 - from.bit - head)), head);
    left -= uint64_t(head);
    for (; left >= 32; left -= 32, p += 4)
        w.put(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3], 32);
    for (; left >= 8; left -= 8)
        w.put(*p++, 8);
    // The remaining bits are the top bits of the last byte.
    if (left)
        w.put(uint32_t(*p >> (8 - left)), int(left));
    w.padWithOnes();
    // After padding, an EOI marker closes the excerpt.
    unsigned char* end = w.end();
    *end++ = 0xFF;
    *end++ = 0xD9;
    // Trims the spare room to what was written.
    out->resize(std::size_t(end - out->data()));
    return true;
}

} // namespace zentrova
