// Fuzz target: the row index of a JPEG's compressed data and the excerpts made from it. Every excerpt must
// lie within what was read, start with the file's own header and end with an end marker.
#include "image/JpegRowIndex.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace zentrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const auto index = JpegRowIndex::build(data, size);
    if (!index)
        return 0;
    const JpegRowIndex::ReadAt read = [&](std::size_t offset, std::size_t length, unsigned char* into) {
        if (offset > size || length > size - offset)
            return false;
        std::memcpy(into, data + offset, length);
        return true;
    };
    const int rows = (index->storedSize().height() + index->rowHeight() - 1) / index->rowHeight();
    for (const auto& [first, last] : {std::pair{0, 0}, std::pair{1, rows / 2}, std::pair{rows / 2, rows - 1}, std::pair{rows - 1, rows + 5}}) {
        std::vector<unsigned char> excerpt;
        if (!index->excerpt(read, first, last, &excerpt))
            continue;
        if (excerpt.size() < index->headerSize() + 2 || std::memcmp(excerpt.data(), data, 2) != 0
            || excerpt[excerpt.size() - 2] != 0xFF || excerpt.back() != 0xD9)
            abort();
    }
    return 0;
}
