#pragma once

#include <QDate>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zentrova {

class ProgressTarget;

// Copying or moving the pictures of a folder (a camera card) into an import folder, with their own names
// or as prefix_0000.ext with the lowest free numbers. Nothing in the import folder is ever replaced.
namespace CardImport {

// Every picture below the folder (".jpg", ".jpeg", ".png" in any case), depth first: a subfolder's
// pictures stand at its place in the folder's name order. Links to folders are not followed, so a link
// loop ends; special files are left out.
QStringList collectImages(const QString& folder);

// "Imported_" + the date as 2010_05_04.
QString defaultPrefix(const QDate& today);
// False for a prefix holding the file separator or the path-list separator.
bool isValidPrefix(const QString& prefix);

// The tile's side: the screen height times 0.24, rounded.
int tileSize(int screenHeight);
// The grid: rows = height / (size + 20), at least one; columns = files / rows + 1.
int gridRows(int areaHeight, int size);
int gridColumns(int files, int rows);

struct Outcome {
    QStringList imported; // the new files
    int skipped = 0;      // already in the import folder, byte for byte
    QStringList failed;   // sources not copied (on the error output)
};

// Imports the files in order: renamed when `renamePrefix` is given, moved when `deleteOriginals`.
// `progress(i, n)` after each file; `bar` follows the bytes of the file being copied.
Outcome importFiles(const QStringList& files, const QString& importDirectory, const std::optional<QString>& renamePrefix,
                    bool deleteOriginals, ProgressTarget* bar = nullptr, const std::function<void(int, int)>& progress = {});

} // namespace CardImport
} // namespace zentrova
