#pragma once

#include <QSize>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zentrova {

// Where each row of blocks begins in a JPEG's compressed data. A decoder must otherwise entropy-decode
// every row above the one it wants (a third of a second deep in a 100 MP picture); with the index, `excerpt`
// makes a small JPEG of just the rows wanted, led by one flat row of blocks whose DC values carry the
// decoder's running predictions into them, so its pixels are the whole picture's pixels there.
// Indexed: single-scan Huffman pictures (baseline or extended, 8 bit) without restart markers, which is what
// cameras write. Anything else answers no index, and callers decode as before.
class JpegRowIndex {
public:
    // Reads the compressed data once (a Huffman decode without the pixel work). Null for a picture it does
    // not index, for damaged data before the first row's end, or when *cancel turns true.
    static std::shared_ptr<const JpegRowIndex> build(const unsigned char* data, std::size_t size,
                                                     const std::atomic<bool>* cancel = nullptr);

    QSize storedSize() const { return {width, height}; }
    // Pixel rows per row of blocks.
    int rowHeight() const { return mcuHeight; }
    // The bytes before the compressed data (markers, tables, EXIF).
    std::size_t headerSize() const { return scanStart; }
    // Reads `length` bytes of the indexed file from `offset` into `into`; false when it cannot.
    using ReadAt = std::function<bool(std::size_t offset, std::size_t length, unsigned char* into)>;
    // A JPEG holding the block rows first..last (clamped to the picture) below one flat row: the picture's
    // row first * rowHeight() is row rowHeight() of it. Only the header and those rows' bytes are read.
    // False when it cannot be made (the rows run past the indexed data, a table lacks a code the flat row
    // needs, or a read fails).
    bool excerpt(const ReadAt& read, int first, int last, std::vector<unsigned char>* out) const;

    struct Huffman {
        // Decoding: codes of up to 9 bits by lookup, longer ones by the canonical limits.
        uint16_t fast[512] = {}; // symbol | length << 8, 0 when the code is longer
        int32_t maxCode[18] = {};
        int32_t valueOffset[17] = {};
        uint8_t values[256] = {};
        // Encoding: code and length per symbol (length 0: the table has no code for it).
        uint16_t code[256] = {};
        uint8_t length[256] = {};
        bool defined = false;
    };
    struct Component {
        int h = 1, v = 1;
        int dcTable = 0, acTable = 0;
    };
    struct RowStart {
        std::size_t byte = 0;   // the stuffed byte holding the row's first bit
        int bit = 0;            // bits of that byte that belong to the row before
        uint64_t bitCount = 0;  // bits of entropy data before the row
        int32_t predictor[4] = {};
    };

private:
    int width = 0, height = 0;
    int mcuWidth = 8, mcuHeight = 8, mcusPerRow = 0, mcuRows = 0;
    std::vector<Component> components; // in the scan's order
    Huffman dc[4], ac[4];
    std::size_t sofHeightAt = 0, scanStart = 0, dataSize = 0;
    std::vector<RowStart> rows; // the start of every complete row, and where the last complete one ends
};

} // namespace zentrova
