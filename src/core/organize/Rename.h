#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zentrova {

class ProgressTarget;

// New, uniform names for a list of files: prefix, optionally the picture date, and a running counter
// (Trip_2010_03_05_0000.JPG), written beside each file or into one output folder, by a move or a copy.
namespace Rename {

struct Options {
    QString prefix;
    std::optional<QString> outputDir; // none: each file's own folder
    bool deleteOriginals = true;
    bool useYearMonthDay = true;
    bool tagWithPrefix = false;
};

struct Outcome {
    QStringList newFiles;
    QStringList failed; // the sources that kept their names
};

// Adds the album to a new file and answers where the tagged file is (a picture converted to a JPEG to be
// tagged has a new name), or nothing when it could not be tagged.
using Tagger = std::function<std::optional<QString>(const QString& file)>;

// The whole run in list order, the counter shared by all files. `tag` (given when tagging was chosen)
// tags each new file; `progress(i, n)` after each file. Failures go to the error output and the run goes on.
Outcome renameFiles(const QStringList& files, const Options& options, const Tagger& tag = {},
                    const std::function<void(int, int)>& progress = {}, ProgressTarget* bar = nullptr);

} // namespace Rename
} // namespace zentrova
