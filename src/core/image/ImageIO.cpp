#include "image/ImageIO.h"

#include "image/ExifFile.h"
#include "image/ImageProcessor.h"
#include "image/JpegRowIndex.h"
#include "util/AtomicFile.h"
#include "util/FileUtil.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstring>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <jerror.h>

namespace zentrova {

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // Warnings on damaged data: the decoder goes on, and so do we; but once the compressed data has ended,
    // the rest of the picture is only filler, so decoding stops there (see decodeJpeg).
    bool dataEnded = false;
};

void onJpegError(j_common_ptr info)
{
    auto* err = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, err->message);
    std::longjmp(err->jump, 1);
}

void onJpegMessage(j_common_ptr info, int level)
{
    // The scan needed bits its data does not have (it stopped at a marker, or the file ran out and the
    // decoder put an end marker there): what follows is filler. With restart markers the decoder may
    // recover at the next one, so it goes on.
    const int code = info->err->msg_code;
    if (level < 0 && code == JWRN_HIT_MARKER && reinterpret_cast<j_decompress_ptr>(info)->restart_interval == 0)
        reinterpret_cast<JpegError*>(info->err)->dataEnded = true;
}

std::atomic<qint64> budgetOverride{0};

qint64 defaultBudget()
{
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    const qint64 physical = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : (qint64(4) << 30);
    return std::min(physical / 4, qint64(4) << 30);
}

// A refusal naming the picture's size, or no text when its pixels fit the budget.
QString overBudget(qint64 width, qint64 height, qint64 bytesPerPixel)
{
    const qint64 budget = ImageIO::decodeBudget();
    if (width > 0 && height > 0 && bytesPerPixel > 0 && width <= budget / height / bytesPerPixel)
        return {};
    const double need = double(width) * double(height) * double(bytesPerPixel);
    return QStringLiteral("the picture is %1 x %2 pixels: %3 MB to decode, more than the %4 MB a picture may use")
        .arg(width)
        .arg(height)
        .arg(qint64(std::ceil(need / double(1 << 20))))
        .arg(budget >> 20);
}

// No compressed picture holds more than so many pixels per byte of its file: a Huffman-coded JPEG spends
// at least one bit on every 8 x 8 block of every component (each block's DC difference has a code of at
// least one bit), and deflate packs at most 1032 bytes into one. A header claiming more than its file can
// hold (a lie, or a file cut to a sliver of itself) is refused before any pixel memory is taken, so such a
// file costs its bytes, not its claim. (An arithmetic-coded JPEG can pack a flat picture tighter and is
// left to the budget.)
constexpr qint64 DEFLATE_MOST_PER_BYTE = 1032;

qint64 jpegBlocks(const jpeg_decompress_struct& info)
{
    qint64 blocks = 0;
    for (int c = 0; c < info.num_components; ++c)
        blocks += qint64(info.comp_info[c].width_in_blocks) * qint64(info.comp_info[c].height_in_blocks);
    return blocks;
}

QString claimBeyondBytes(qint64 width, qint64 height, qint64 fileBytes)
{
    return QStringLiteral("the picture claims to be %1 x %2 pixels, more than its %3 bytes can hold")
        .arg(width)
        .arg(height)
        .arg(fileBytes);
}

// Pixel buffers of decoded pictures come back here when their last image is gone and serve the next
// decode: a fresh 48 MB allocation costs more in page faults than decoding takes. One buffer is kept,
// so a viewer holds at most its current, previous and one spare picture.
class PixelPool {
public:
    static PixelPool& instance()
    {
        static PixelPool pool;
        return pool;
    }
    QImage image(int width, int height, QImage::Format format)
    {
        const qsizetype bytesPerLine = (qsizetype(width) * (format == QImage::Format_Grayscale8 ? 1 : 4) + 63) / 64 * 64;
        const std::size_t need = std::size_t(bytesPerLine) * std::size_t(height);
        Block* block = nullptr;
        {
            std::lock_guard guard(lock);
            if (spare && spare->size >= need && spare->size <= need * 2) {
                block = spare;
                spare = nullptr;
            }
        }
        if (!block) {
            void* data = std::aligned_alloc(64, (need + 63) / 64 * 64);
            if (!data)
                return {};
            block = new Block{data, need};
        }
        return QImage(static_cast<uchar*>(block->data), width, height, bytesPerLine, format, &PixelPool::release, block);
    }

private:
    struct Block {
        void* data;
        std::size_t size;
    };
    static void release(void* info)
    {
        auto* block = static_cast<Block*>(info);
        PixelPool& pool = instance();
        Block* drop = block;
        {
            std::lock_guard guard(pool.lock);
            if (!pool.spare || pool.spare->size < block->size) {
                drop = pool.spare;
                pool.spare = block;
            }
        }
        if (drop) {
            std::free(drop->data);
            delete drop;
        }
    }
    std::mutex lock;
    Block* spare = nullptr;
};

bool readWholeFile(const QString& path, std::vector<unsigned char>& buffer, QString* error, struct stat* status = nullptr)
{
    const int fd = FileUtil::openRegularFile(path, error);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0;
    if (ok && status)
        *status = st;
    std::size_t done = 0;
    if (ok) {
        buffer.resize(std::size_t(st.st_size));
        while (done < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        buffer.resize(done);
    }
    const int e = errno;
    ::close(fd);
    if (!ok && error)
        *error = systemErrorText(path, e);
    return ok;
}

// Given the stored picture's size, the part of it to decode (stored coordinates); an empty one: nothing.
using RegionOf = std::function<QRect(QSize stored)>;

// The picture, or with regionOf only the part it names, at 1:1: the decoder crops the columns and skips
// the rows above it, and stops below it.
// fileBytes: the size of the whole file where data is an excerpt of it.
QImage decodeJpeg(const unsigned char* data, std::size_t size, QSize fitBox, QString* error, QSize* stored,
                  const RegionOf& regionOf = {}, double minFactor = ImageIO::MIN_DECODE_FACTOR, std::size_t fileBytes = 0)
{
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onJpegError;
    err.mgr.emit_message = onJpegMessage;
    QImage image; // declared before the jump point so it is not clobbered
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        if (error)
            *error = QString::fromLocal8Bit(err.message);
        return {};
    }
    jpeg_create_decompress(&info);
    // The decoder's own working memory (a progressive picture keeps every coefficient) stays in the budget.
    info.mem->max_memory_to_use = long(std::min<qint64>(ImageIO::decodeBudget(), LONG_MAX));
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (!info.arith_code && jpegBlocks(info) > 8 * qint64(fileBytes ? fileBytes : size)) {
        // In its own scope: nothing with a destructor may live across a jump out of the decoder.
        const QString refusal = claimBeyondBytes(info.image_width, info.image_height, qint64(fileBytes ? fileBytes : size));
        jpeg_destroy_decompress(&info);
        if (error)
            *error = refusal;
        return {};
    }
    if (stored)
        *stored = QSize(int(info.image_width), int(info.image_height));
    const QRect region = regionOf ? regionOf(QSize(int(info.image_width), int(info.image_height))) : QRect();
    info.scale_num = 1;
    info.scale_denom = region.isValid() ? 1 : unsigned(ImageIO::reductionFor(QSize(int(info.image_width), int(info.image_height)), fitBox, minFactor));
    info.dct_method = JDCT_ISLOW;
    // A reduced picture is shrunk further anyway; the merged chroma upsampler is twice as fast.
    info.do_fancy_upsampling = info.scale_denom > 1 ? FALSE : TRUE;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (info.num_components == 1)
        info.out_color_space = JCS_GRAYSCALE;
    else if (cmyk)
        info.out_color_space = JCS_CMYK;
    else
        info.out_color_space = JCS_EXT_BGRX; // the byte order of QImage::Format_RGB32 here
    jpeg_calc_output_dimensions(&info);
    if (regionOf && (!region.isValid() || !QRect(0, 0, int(info.output_width), int(info.output_height)).contains(region))) {
        jpeg_destroy_decompress(&info);
        if (error)
            *error = QStringLiteral("The region lies outside the picture");
        return {};
    }
    {
        // In its own scope: nothing with a destructor may live across a jump out of the decoder.
        const QString refusal = region.isValid() ? overBudget(region.width(), region.height(), 4)
                                                 : overBudget(info.output_width, info.output_height, 4);
        if (!refusal.isEmpty()) {
            jpeg_destroy_decompress(&info);
            if (error)
                *error = refusal;
            return {};
        }
    }
    jpeg_start_decompress(&info);
    JDIMENSION cropX = 0, cropWidth = info.output_width;
    JDIMENSION firstRow = 0, rows = info.output_height;
    if (region.isValid()) {
        cropX = JDIMENSION(region.x());
        cropWidth = JDIMENSION(region.width());
        jpeg_crop_scanline(&info, &cropX, &cropWidth); // widened to whole blocks
        firstRow = JDIMENSION(region.y());
        rows = JDIMENSION(region.height());
        if (firstRow > 0)
            jpeg_skip_scanlines(&info, firstRow);
    }
    image = PixelPool::instance().image(int(cropWidth), int(rows),
                                        info.out_color_space == JCS_GRAYSCALE ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull()) {
        jpeg_destroy_decompress(&info);
        if (error)
            *error = QStringLiteral("Not enough memory for a %1 x %2 picture").arg(info.output_width).arg(info.output_height);
        return {};
    }
    // One scan: rows come as the data is read, so once it has ended nothing more can come. (A picture of
    // several scans has read them all by now, and later scans may still fill what an early one left.)
    const bool singleScan = !jpeg_has_multiple_scans(&info);
    err.dataEnded = false;
    while (info.output_scanline < firstRow + rows) {
        const int y = int(info.output_scanline - firstRow);
        // The rows of the block row being decoded hold what data there was: they are read to its end.
        const JDIMENSION group = JDIMENSION(info.max_v_samp_factor * info.min_DCT_scaled_size);
        if (err.dataEnded && singleScan && (group == 0 || info.output_scanline % group == 0)) {
            // The file ended early (cut short, or a header that claims more than there is): grey for the
            // rest, as the decoder would give, at the cost of the bytes there were, not of the size claimed.
            for (int rest = y; rest < image.height(); ++rest)
                std::memset(image.scanLine(rest), 0x80, std::size_t(image.bytesPerLine()));
            break;
        }
        JSAMPROW row = image.scanLine(y);
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk) {
            // Turn the four ink bytes into BGRX in place; Adobe writes them inverted.
            uchar* p = row;
            const bool inverted = info.saw_Adobe_marker;
            for (JDIMENSION x = 0; x < cropWidth; ++x, p += 4) {
                int c = p[0], m = p[1], y = p[2], k = p[3];
                if (!inverted) { c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k; }
                p[2] = uchar(c * k / 255);
                p[1] = uchar(m * k / 255);
                p[0] = uchar(y * k / 255);
                p[3] = 0xFF;
            }
        }
    }
    if (info.density_unit == 1) { // dots per inch
        image.setDotsPerMeterX(int(info.X_density / 0.0254 + 0.5));
        image.setDotsPerMeterY(int(info.Y_density / 0.0254 + 0.5));
    } else if (info.density_unit == 2) {
        image.setDotsPerMeterX(info.X_density * 100);
        image.setDotsPerMeterY(info.Y_density * 100);
    }
    if ((err.dataEnded && singleScan) || region.isValid())
        jpeg_abort_decompress(&info); // nothing below is wanted
    else
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (region.isValid() && (cropX != JDIMENSION(region.x()) || cropWidth != JDIMENSION(region.width())))
        return image.copy(region.x() - int(cropX), 0, region.width(), int(rows));
    return image;
}

// Where an upright picture's pixel lies in the stored one, for each EXIF orientation (the inverse of
// ImageIO::applyOrientation); `upright` is the upright picture's size.
QPoint storedPoint(QPoint p, int orientation, QSize upright)
{
    const int w = upright.width(), h = upright.height();
    switch (orientation) {
    case 2: return {w - 1 - p.x(), p.y()};
    case 3: return {w - 1 - p.x(), h - 1 - p.y()};
    case 4: return {p.x(), h - 1 - p.y()};
    case 5: return {p.y(), p.x()};
    case 6: return {p.y(), w - 1 - p.x()};
    case 7: return {h - 1 - p.y(), w - 1 - p.x()};
    case 8: return {h - 1 - p.y(), p.x()};
    default: return p;
    }
}

bool looksLikePng(const std::vector<unsigned char>& data)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data.size() >= 8 && std::memcmp(data.data(), signature, 8) == 0;
}

struct PngSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (src->size - src->at < count)
        png_error(png, "PNG data ends early");
    std::memcpy(out, src->data + src->at, count);
    src->at += count;
}

void onPngError(png_structp png, png_const_charp message)
{
    auto* text = static_cast<QString*>(png_get_error_ptr(png));
    *text = QString::fromLatin1(message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// A PNG larger than the box, reduced while it is read: each block of `factor` × `factor` pixels is averaged
// into one, row by row, so the whole raster is never held. No result (and *handled false) where this way
// does not serve (interlaced, or no reduction needed): the caller reads it whole.
QImage decodePngReduced(const unsigned char* data, std::size_t size, QSize fitBox, double minFactor, QSize* full,
                        bool* handled, QString* error)
{
    *handled = false;
    QString message;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, onPngError, onPngWarning);
    if (!png)
        return {};
    png_infop info = png_create_info_struct(png);
    PngSource source{data, size};
    std::vector<png_byte> row;
    std::vector<quint32> sums;
    QImage out; // declared before the jump point so it is not clobbered
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (*handled && error)
            *error = message;
        return {};
    }
    png_set_read_fn(png, &source, readPngBytes);
    png_read_info(png, info);
    const int width = int(png_get_image_width(png, info)), height = int(png_get_image_height(png, info));
    *full = QSize(width, height);
    const int factor = ImageIO::reductionFor(*full, fitBox, minFactor);
    if (factor < 2 || png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    *handled = true;
    // Every layout to 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    const int outWidth = (width + factor - 1) / factor, outHeight = (height + factor - 1) / factor;
    if (png_get_channels(png, info) != 4 || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        *handled = false; // a layout the transformations did not bring to 8-bit RGBA: read it whole
        return {};
    }
    message = overBudget(outWidth, outHeight, 4);
    if (message.isEmpty()) {
        out = QImage(outWidth, outHeight, QImage::Format_ARGB32);
        if (out.isNull())
            message = QStringLiteral("Not enough memory for the reduced picture");
    }
    if (!message.isEmpty()) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (error)
            *error = message;
        return {};
    }
    row.resize(png_get_rowbytes(png, info));
    sums.assign(std::size_t(outWidth) * 4, 0);
    for (int y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        const png_byte* src = row.data();
        quint32* acc = sums.data();
        for (int ox = 0; ox < outWidth; ++ox, acc += 4) {
            const int cols = std::min(factor, width - ox * factor);
            quint32 r = 0, g = 0, b = 0, a = 0;
            for (int k = 0; k < cols; ++k, src += 4) {
                r += src[0];
                g += src[1];
                b += src[2];
                a += src[3];
            }
            acc[0] += r;
            acc[1] += g;
            acc[2] += b;
            acc[3] += a;
        }
        const bool lastOfBlock = (y + 1) % factor == 0 || y + 1 == height;
        if (!lastOfBlock)
            continue;
        const int rows = y % factor + 1;
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y / factor));
        for (int ox = 0; ox < outWidth; ++ox) {
            const int cols = std::min(factor, width - ox * factor);
            const quint32 n = quint32(rows * cols);
            const quint32* p = &sums[std::size_t(ox) * 4];
            line[ox] = qRgba(int((p[0] + n / 2) / n), int((p[1] + n / 2) / n), int((p[2] + n / 2) / n), int((p[3] + n / 2) / n));
        }
        std::fill(sums.begin(), sums.end(), 0u);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
}

bool looksLikeJpeg(const std::vector<unsigned char>& data)
{
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

int orientationIn(const ExifFile::Contents& exif)
{
    if (!exif.hasExif)
        return 1;
    const TiffIfd* ifd0 = exif.block.directory(IfdKind::IFD0);
    const TiffEntry* e = ifd0 ? ifd0->find(ExifTag::ORIENTATION) : nullptr;
    if (!e || e->type != TiffType::SHORT || e->count < 1 || !e->valueValid)
        return 1;
    const int value = exif.block.read16(e->valuePos);
    return value >= 1 && value <= 8 ? value : 1;
}

// The EXIF orientation of a JPEG already in memory, 1 when it has none.
int orientationOfBytes(const std::vector<unsigned char>& buffer)
{
    ExifFile::Contents exif;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(buffer.data()), qsizetype(buffer.size()));
    return ExifFile::read(bytes, &exif) ? orientationIn(exif) : 1;
}

// Any picture but a JPEG, from its bytes: a PNG larger than the box reduced while read, the rest through
// Qt's readers, within the budget.
QImage decodeOther(const std::vector<unsigned char>& buffer, const QString& path, QString* error, QSize fitBox, QSize* fullSize,
                   double minFactor)
{
    const bool png = looksLikePng(buffer);
    if (png && buffer.size() >= 33) {
        // The rows the header claims, each with its filter byte, against what deflate could have packed.
        const qint64 width = qFromBigEndian<quint32>(buffer.data() + 16), height = qFromBigEndian<quint32>(buffer.data() + 20);
        const int depth = buffer[24], colourType = buffer[25];
        const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
        const double raw = double(height) * (1.0 + std::ceil(double(width) * channels * depth / 8.0));
        if (raw > double(DEFLATE_MOST_PER_BYTE) * double(buffer.size())) {
            if (error)
                *error = claimBeyondBytes(width, height, qint64(buffer.size()));
            return {};
        }
    }
    if (png && fitBox.isValid()) {
        bool handled = false;
        QSize full;
        QImage reduced = decodePngReduced(buffer.data(), buffer.size(), fitBox, minFactor, &full, &handled, error);
        if (handled) {
            if (fullSize)
                *fullSize = full;
            return reduced;
        }
    }
    QByteArray copy = QByteArray::fromRawData(reinterpret_cast<const char*>(buffer.data()), qsizetype(buffer.size()));
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    static std::once_flag limitSet;
    std::call_once(limitSet, [] { ImageIO::setDecodeBudget(budgetOverride.load()); }); // Qt's limit follows ours
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    // The header tells the size and sample layout before any pixel memory is taken.
    const QSize claimed = reader.size();
    const int bits = claimed.isValid() ? QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel() : 0;
    if (claimed.isValid()) {
        const QString refusal = overBudget(claimed.width(), claimed.height(), std::max(bits, 32) / 8);
        if (!refusal.isEmpty()) {
            if (error)
                *error = refusal;
            return {};
        }
    }
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = path + QStringLiteral(": ") + reader.errorString();
    if (fullSize)
        *fullSize = image.size();
    return image;
}

// Row indexes of the pictures a viewer has prepared for region reads, by the file they were made from: a
// file changed since (size, time, inode) is not matched.
struct IndexedFile {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0;
    std::shared_ptr<const JpegRowIndex> index;
    bool matches(const QString& p, const struct stat& st) const
    {
        return p == path && st.st_dev == device && st.st_ino == inode && st.st_size == size
               && qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec == modified;
    }
};
std::mutex indexLock;
std::vector<IndexedFile> indexes; // the newest last; a current and a previous picture
constexpr std::size_t INDEXES_KEPT = 2;

std::shared_ptr<const JpegRowIndex> indexFor(const QString& path, const struct stat& st)
{
    std::lock_guard guard(indexLock);
    for (const IndexedFile& f : indexes)
        if (f.matches(path, st))
            return f.index;
    return nullptr;
}

// The stored picture's region (with its margin, from regionIn) when the file is indexed and the region
// lies below its first row: decoded from an excerpt. Null otherwise, and the caller reads the usual way.
QImage readIndexedRegion(const QString& path, int& orientation, const std::function<QRect(QSize)>& regionIn, QString* error)
{
    const int fd = FileUtil::openRegularFile(path, nullptr);
    if (fd < 0)
        return {};
    QImage part;
    struct stat st;
    if (fstat(fd, &st) == 0) {
        if (const auto index = indexFor(path, st)) {
            std::vector<unsigned char> header(index->headerSize());
            if (FileUtil::readAt(fd, 0, header.size(), header.data()) == header.size()) {
                orientation = orientationOfBytes(header);
                const QRect inStored = regionIn(index->storedSize());
                const int first = inStored.isValid() ? inStored.top() / index->rowHeight() : 0;
                std::vector<unsigned char> excerpt;
                const auto read = [fd](std::size_t offset, std::size_t length, unsigned char* into) {
                    return FileUtil::readAt(fd, offset, length, into) == length;
                };
                if (first > 0 && index->excerpt(read, first, inStored.bottom() / index->rowHeight(), &excerpt)) {
                    const int shift = index->rowHeight() - first * index->rowHeight();
                    part = decodeJpeg(excerpt.data(), excerpt.size(), QSize(), error, nullptr,
                                      [&](QSize) { return inStored.translated(0, shift); }, ImageIO::MIN_DECODE_FACTOR,
                                      std::size_t(st.st_size));
                }
            }
        }
    }
    ::close(fd);
    return part;
}

} // namespace

bool ImageIO::prepareRegionReads(const QString& path, const std::atomic<bool>* cancel)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && indexFor(path, st))
        return true; // shown again: indexed already, nothing to read
    std::vector<unsigned char> buffer;
    if (!readWholeFile(path, buffer, nullptr, &st) || !looksLikeJpeg(buffer))
        return false;
    auto index = JpegRowIndex::build(buffer.data(), buffer.size(), cancel);
    if (!index)
        return false;
    IndexedFile entry{path, st.st_dev, st.st_ino, st.st_size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, index};
    std::lock_guard guard(indexLock);
    indexes.push_back(std::move(entry));
    if (indexes.size() > INDEXES_KEPT)
        indexes.erase(indexes.begin());
    return true;
}

QImage ImageIO::readRegion(const QString& path, const QRect& region, QString* error)
{
    int orientation = 1;
    QRect storedRegion, margin;
    const auto regionIn = [&](QSize stored) {
        const QSize upright = orientation >= 5 ? stored.transposed() : stored;
        const QRect wanted = region.intersected(QRect(QPoint(0, 0), upright));
        if (wanted.isEmpty())
            return QRect();
        const QPoint a = storedPoint(wanted.topLeft(), orientation, upright);
        const QPoint b = storedPoint(wanted.bottomRight(), orientation, upright);
        storedRegion = QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
        // Chroma is smoothed from its neighbours: decoded with a margin of one block row and column all
        // round (where the picture has one), the pixels equal those of the whole picture's decode.
        margin = storedRegion.adjusted(-16, -16, 16, 16).intersected(QRect(QPoint(0, 0), stored));
        return margin;
    };
    // Deep in an indexed picture only the header and the rows wanted are read and decoded.
    if (const QImage part = readIndexedRegion(path, orientation, regionIn, error); !part.isNull())
        return applyOrientation(part.copy(storedRegion.translated(-margin.topLeft())), orientation);
    std::vector<unsigned char> buffer;
    if (!readWholeFile(path, buffer, error))
        return {};
    if (!looksLikeJpeg(buffer)) {
        // Other formats are decoded whole and cut (they have no cheaper way in).
        const QImage whole = decodeOther(buffer, path, error, QSize(), nullptr, MIN_DECODE_FACTOR);
        return whole.isNull() ? whole : whole.copy(region);
    }
    orientation = orientationOfBytes(buffer);
    const QImage part = decodeJpeg(buffer.data(), buffer.size(), QSize(), error, nullptr, regionIn);
    if (part.isNull())
        return part;
    return applyOrientation(part.copy(storedRegion.translated(-margin.topLeft())), orientation);
}

qint64 ImageIO::decodeBudget()
{
    const qint64 set = budgetOverride.load();
    return set > 0 ? set : defaultBudget();
}

bool ImageIO::isBudgetRefusal(const QString& error)
{
    return error.contains(QLatin1String(" a picture may use")) || error.contains(QLatin1String(" bytes can hold"));
}

void ImageIO::setDecodeBudget(qint64 bytes)
{
    budgetOverride.store(bytes);
    QImageReader::setAllocationLimit(int(std::min<qint64>(decodeBudget() >> 20, INT_MAX)));
}

int ImageIO::reductionFor(QSize picture, QSize fitBox, double minFactor)
{
    if (!fitBox.isValid() || fitBox.isEmpty() || picture.isEmpty())
        return 1;
    const double fit = std::min(double(fitBox.width()) / picture.width(), double(fitBox.height()) / picture.height());
    for (int denominator : {8, 4, 2})
        if (fit * minFactor * denominator <= 1.0)
            return denominator;
    return 1;
}

QSize ImageIO::uprightSize(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    const QSize stored = reader.size();
    if (!stored.isValid())
        return {};
    return orientationOf(path) >= 5 ? stored.transposed() : stored;
}

int ImageIO::orientationOf(const QString& path)
{
    ExifFile::Contents exif;
    return ExifFile::read(path, &exif) ? orientationIn(exif) : 1;
}

QImage ImageIO::applyOrientation(const QImage& image, int orientation)
{
    switch (orientation) {
    case 2: return image.mirrored(true, false);
    case 3: return ImageProcessor::rotateImage180Degrees(image);
    case 4: return image.mirrored(false, true);
    case 5: return ImageProcessor::rotateImage90Degrees(image, true).mirrored(true, false);
    case 6: return ImageProcessor::rotateImage90Degrees(image, true);
    case 7: return ImageProcessor::rotateImage90Degrees(image, true).mirrored(false, true);
    case 8: return ImageProcessor::rotateImage90Degrees(image, false);
    default: return image;
    }
}

QImage ImageIO::read(const QString& path, QString* error, QSize fitBox, QSize* fullSize, double minFactor)
{
    // The compressed bytes of one picture at a time per thread; kept, so big reads do not fault in new pages.
    static thread_local std::vector<unsigned char> buffer;
    if (!readWholeFile(path, buffer, error))
        return {};
    if (looksLikeJpeg(buffer)) {
        const int orientation = orientationOfBytes(buffer); // from the bytes read, not the file again
        // A box describes the upright picture; the stored one is turned for orientations 5 to 8.
        if (orientation >= 5 && fitBox.isValid())
            fitBox.transpose();
        QSize stored;
        QImage image = decodeJpeg(buffer.data(), buffer.size(), fitBox, error, &stored, {}, minFactor);
        if (fullSize)
            *fullSize = orientation >= 5 ? stored.transposed() : stored;
        if (buffer.capacity() > (64u << 20))
            std::vector<unsigned char>().swap(buffer);
        return image.isNull() ? image : applyOrientation(image, orientation);
    }
    return decodeOther(buffer, path, error, fitBox, fullSize, minFactor);
}

QByteArray ImageIO::formatOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.mid(dot + 1).toUtf8() : QByteArray();
}

bool ImageIO::canWrite(const QByteArray& format)
{
    return !format.isEmpty() && QImageWriter::supportedImageFormats().contains(format.toLower());
}

bool ImageIO::encode(const QImage& image, const QByteArray& format, QByteArray* out, QString* error)
{
    out->clear();
    QBuffer device(out);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, format.toLower());
    if (format.toLower() == "jpg" || format.toLower() == "jpeg")
        writer.setQuality(JPEG_QUALITY);
    if (!writer.write(image)) {
        if (error)
            *error = writer.errorString();
        return false;
    }
    return true;
}

bool ImageIO::write(const QImage& image, const QString& path, const QByteArray& format, Replace replace, QString* error)
{
    if (!canWrite(format)) {
        if (error)
            *error = QStringLiteral("No encoder for the format ") + QString::fromUtf8(format);
        return false;
    }
    QByteArray bytes;
    if (!encode(image, format, &bytes, error))
        return false;
    AtomicFile file(path);
    return file.open(error) && file.write(bytes, error) && file.commit(error, replace == Replace::ALWAYS);
}

} // namespace zentrova
