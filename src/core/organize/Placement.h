#pragma once

#include <QString>

namespace zentrova {

class ProgressTarget;

// Putting a picture into a folder without ever replacing one there. Shared by reorganizing, renaming and
// the import from a card.
namespace Placement {

enum class Placed { COPIED, ALREADY_THERE, FAILED };

struct Step {
    Placed placed = Placed::FAILED;
    QString target; // where the picture's copy is
    QString error;  // also set, with COPIED, for a moved source that could not be removed
};

// Under its own name in the folder. A name taken by the same bytes means the work is done (a moved source
// is then removed, unless it is that very file); a name taken by anything else gives the first free
// base_0.ext, base_1.ext ... A file that already lies at its place is left alone.
Step byName(const QString& file, const QString& folder, bool move, ProgressTarget* bar = nullptr);

// As folder/stem_NNNN.ext with the first counter from *counter on whose name is free (*counter ends at the
// number used). The extension is the file name's from its last "." in its own letter case.
Step numbered(const QString& file, const QString& folder, const QString& stem, int* counter, bool move,
              ProgressTarget* bar = nullptr);

// At least four digits, zero-padded, no grouping: 0000, 0001, ..., 9999, 10000.
QString counterText(int counter);
// The name's part from its last "." ("" without one).
QString extensionOf(const QString& fileName);
// True when both files hold the same bytes.
bool sameContent(const QString& a, const QString& b);

} // namespace Placement
} // namespace zentrova
