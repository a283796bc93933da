#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace zentrova {

// What a rescale run does with each picture: where the result goes, which pictures are scaled, how a
// picture is fitted to the box, and the format written.
struct ScaleOptions {
    enum Destination { COPY_AND_SCALE, OVERWRITE_ORIGINAL, SELECTED_DIRECTORY };
    enum Direction { UP_ONLY, DOWN_ONLY, BOTH_DIRECTIONS };
    enum Fit { FIT, LONG_SIDE, WIDTH, HEIGHT };
    enum Format { PNG, JPG, KEEP_ORIGINAL };

    Destination destination = COPY_AND_SCALE;
    Direction direction = BOTH_DIRECTIONS;
    Fit fit = FIT;
    Format format = PNG;
    int width = 1024, height = 768; // the box
    bool subDirectory = true;       // copies go into "rescaled" beside the source
    bool deleteOriginal = false;
    QString outputDir;              // for SELECTED_DIRECTORY
};

namespace Rescale {

// The size a picture of that size gets (each side truncated toward zero, at least 1), and the scale;
// nothing when no scaling is due (down only and already within the box, up only and already covering it).
std::optional<QSize> scaledSize(QSize source, const ScaleOptions& options, double* scale = nullptr);
// The picture resampled bicubically to that size, in its own pixel format where it can be; the same
// picture when no scaling is due.
QImage getScaledImage(const QImage& source, const ScaleOptions& options);
// "_" + box width + "x" + box height.
QString scalePart(const ScaleOptions& options);

struct Result {
    std::optional<QString> output; // the file written (or found already written)
    QString error;                 // why the picture was not done
};
// Where the picture's result goes and in which format, from its name alone (the extension's failures say
// why not); folders are made when asked.
bool plan(const QString& file, const ScaleOptions& options, bool makeFolders, QString* output, QByteArray* writeAs, bool* inPlace,
          QString* error);
// One picture decoded, scaled and encoded, ready to be written: the heavy half of scaleImageFile, which
// may run for several pictures at once; commit() then writes them one at a time, in order.
struct Prepared {
    QString file;
    QString output;
    QByteArray bytes;    // empty when the output is there already
    bool inPlace = false;
    QString error;
};
Prepared prepare(const QString& file, const ScaleOptions& options);
Result commit(const Prepared& prepared, const ScaleOptions& options);
// Decodes (upright), scales and writes one picture by the options. A copy never replaces a file: an
// output already present is left as it is (and the original then stays too); the original is rewritten
// in place only for "Overwrite Original" with "Keep original", through a temporary file and one rename.
Result scaleImageFile(const QString& file, const ScaleOptions& options);

} // namespace Rescale

} // namespace zentrova
