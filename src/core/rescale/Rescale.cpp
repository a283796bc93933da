/*
 * Turns one picture into a rescaled copy or an in-place rewrite. scaledSize works the target size
 * out of the box, fit mode and direction; plan derives the output path and format from the file
 * name alone; prepare decodes, resamples and encodes to bytes; commit writes those bytes through
 * an atomic file. prepare can run for many files at once while commit runs in order, and
 * scaleImageFile chains the two.
 */
#include "rescale/Rescale.h"

#include "image/ImageIO.h"
#include "image/Resampler.h"
#include "util/AtomicFile.h"
#include "util/FileUtil.h"
#include "util/PathLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace zentrova::Rescale {

std::optional<QSize> scaledSize(QSize source, const ScaleOptions& o, double* scale)
{
    const double W = o.width, H = o.height, sw = source.width(), sh = source.height();
    if (sw <= 0 || sh <= 0 || W <= 0 || H <= 0)
        return std::nullopt;
    // A picture larger than the box on one side and smaller on the other is scaled under either
    // direction limit; only one that fits wholly inside (DOWN_ONLY) or covers it wholly (UP_ONLY)
    // is skipped.
    if (o.direction == ScaleOptions::DOWN_ONLY && sh <= H && sw <= W)
        return std::nullopt;
    if (o.direction == ScaleOptions::UP_ONLY && sh >= H && sw >= W)
        return std::nullopt;
    double s = 0, w = W, h = H;
    switch (o.fit) {
    case ScaleOptions::FIT:
        // The relatively wider side binds. Example: box 1024x768 (ratio 1.33), source 4000x2000
        // (ratio 2.0): s = 1024/4000 = 0.256, h = 512, result 1024x512.
        if (W / H < sw / sh) {
            s = W / sw;
            h = s * sh;
        } else {
            s = H / sh;
            w = s * sw;
        }
        break;
    case ScaleOptions::WIDTH:
        s = W / sw;
        h = s * sh;
        break;
    case ScaleOptions::HEIGHT:
        s = H / sh;
        w = s * sw;
        break;
    case ScaleOptions::LONG_SIDE: {
        const double L = std::max(W, H);
        // A square source takes the height branch; either way the longer side becomes the box's
        // longer side.
        if (sw > sh) {
            s = L / sw;
            w = L;
            h = s * sh;
        } else {
            s = L / sh;
            h = L;
            w = s * sw;
        }
        break;
    }
    }
    if (scale)
        *scale = s;
    // int() truncates, so 511.9 becomes 511; the floor of 1 keeps a very thin picture from
    // collapsing to zero pixels.
    return QSize(std::max(1, int(w)), std::max(1, int(h)));
}

QImage getScaledImage(const QImage& source, const ScaleOptions& options)
{
    const std::optional<QSize> size = scaledSize(source.size(), options);
    if (!size || *size == source.size())
        return source;
    return Resampler::resample(source, *size);
}

QString scalePart(const ScaleOptions& o)
{
    return QLatin1Char('_') + QString::number(o.width) + QLatin1Char('x') + QString::number(o.height);
}

bool plan(const QString& file, const ScaleOptions& o, bool makeFolders, QString* output, QByteArray* writeAs, bool* inPlace, QString* error)
{
    const QFileInfo info(file);
    const QString fileName = info.fileName();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        *error = QStringLiteral("Invalid file name no extension found. Must be either png, jpeg, or jpg");
        return false;
    }
    const QString name = fileName.left(dot), extension = fileName.mid(dot);
    const QString lower = extension.toLower();
    QByteArray format;
    // Only the ending of the lowercased extension is tested, so ".JPG" and ".Jpeg" are accepted;
    // the format is recorded as "jpg" or "png".
    if (lower.endsWith(QStringLiteral("jpg")) || lower.endsWith(QStringLiteral("jpeg")))
        format = "jpg";
    else if (lower.endsWith(QStringLiteral("png")))
        format = "png";
    else {
        *error = QStringLiteral("Invalid file extension ") + extension + QStringLiteral(". Supported extensions are png, jpeg, or jpg");
        return false;
    }
    *writeAs = format;
    *inPlace = o.format == ScaleOptions::KEEP_ORIGINAL && o.destination == ScaleOptions::OVERWRITE_ORIGINAL;
    if (*inPlace) {
        *output = info.absoluteFilePath();
        return true;
    }
    QString folder = info.absolutePath();
    if (o.destination == ScaleOptions::COPY_AND_SCALE && o.subDirectory)
        folder += QStringLiteral("/rescaled");
    else if (o.destination == ScaleOptions::SELECTED_DIRECTORY)
        folder = QFileInfo(o.outputDir).absoluteFilePath();
    if (makeFolders && !QDir().mkpath(folder)) {
        *error = QStringLiteral("Cannot create output directory: ") + folder;
        return false;
    }
    switch (o.format) {
    case ScaleOptions::PNG:
        *output = folder + QLatin1Char('/') + name + scalePart(o) + QStringLiteral(".png");
        *writeAs = "png";
        break;
    case ScaleOptions::JPG:
        *output = folder + QLatin1Char('/') + name + scalePart(o) + QStringLiteral(".jpg");
        *writeAs = "jpg";
        break;
    case ScaleOptions::KEEP_ORIGINAL:
        if (o.destination == ScaleOptions::SELECTED_DIRECTORY) {
            // Into a chosen folder in the source's format, the copy keeps its plain name under a
            // subfolder named after the source's folder, with the extension normalised.
            folder += QLatin1Char('/') + info.absoluteDir().dirName();
            if (makeFolders && !QDir().mkpath(folder)) {
                *error = QStringLiteral("Cannot create directory: ") + folder;
                return false;
            }
            *output = folder + QLatin1Char('/') + name + QLatin1Char('.') + QString::fromLatin1(format);
        } else { // a copy beside or below the source in its own format: never the source itself
            *output = folder + QLatin1Char('/') + name + scalePart(o) + extension;
        }
        break;
    }
    return true;
}

Prepared prepare(const QString& file, const ScaleOptions& o)
{
    Prepared p;
    p.file = file;
    const QFileInfo info(file);
    QString why;
    // The size comes from the header, so a JPEG is decoded only as large as its copy needs (a DCT
    // reduction that still leaves room for the cubic filter); the layout uses the whole picture's size.
    const QSize upright = ImageIO::uprightSize(file);
    // When the header gives no size there is no target, and the decoded picture is scaled
    // afterwards by its real size.
    const std::optional<QSize> target = upright.isValid() ? scaledSize(upright, o) : std::nullopt;
    QSize full;
    const QImage source = ImageIO::read(file, &why, target ? *target : QSize(), &full);
    if (source.isNull()) {
        p.error = QStringLiteral("The image decoder returned no image for ") + info.absoluteFilePath() + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + ')');
        return p;
    }
    QImage scaled;
    if (target && full.isValid() && full != upright) // the header lied: lay out the picture decoded
        scaled = getScaledImage(source, o);
    else if (target)
        scaled = source.size() == *target ? source : Resampler::resample(source, *target);
    else
        scaled = getScaledImage(source, o);
    QByteArray writeAs;
    if (!plan(file, o, true, &p.output, &writeAs, &p.inPlace, &p.error))
        return p;
    // Checked after plan so the folders already exist; an output found here leaves bytes empty,
    // and commit reports it as written.
    if (!p.inPlace && QFileInfo::exists(p.output))
        return p; // nothing to encode: commit finds it there
    if (!ImageIO::encode(scaled, writeAs, &p.bytes, &why))
        p.error = why;
    return p;
}

Result commit(const Prepared& p, const ScaleOptions& o)
{
    Result r;
    if (!p.error.isEmpty()) {
        r.error = p.error;
        return r;
    }
    QString why;
    if (p.inPlace) {
        // The picture itself, rewritten whole beside it and renamed over it.
        PathLock lock(p.file);
        AtomicFile out(p.file);
        if (!out.open(&why) || !out.write(p.bytes, &why) || !out.commit(&why)) {
            r.error = why;
            return r;
        }
        r.output = p.output;
        return r;
    }
    // Checked again at write time, since an earlier commit in the same run may have produced this
    // output; a path resolving to the source itself is never written over.
    if (QFileInfo::exists(p.output) || FileUtil::isSameFile(p.output, p.file)) {
        r.output = p.output; // done before (or someone's file): left as it is, and so is the original
        return r;
    }
    AtomicFile out(p.output);
    if (!out.open(&why) || !out.write(p.bytes, &why) || !out.commit(&why, false)) {
        r.error = why;
        return r;
    }
    // The copy carries the original's modification time, and the original is removed only after
    // the copy is committed.
    FileUtil::setModificationTime(p.output, QFileInfo(p.file).lastModified());
    if (o.deleteOriginal && o.destination != ScaleOptions::OVERWRITE_ORIGINAL)
        QFile::remove(p.file);
    r.output = p.output;
    return r;
}

Result scaleImageFile(const QString& file, const ScaleOptions& o)
{
    return commit(prepare(file, o), o);
}

} // namespace zentrova::Rescale
