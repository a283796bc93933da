#pragma once

#include <QString>
#include <QStringList>

namespace zentrova {

// The main window's three batches: files collected over time, in the order they were marked, and handed all
// at once to printing, exporting or rescaling. A file may stand in a batch more than once. They live in
// memory only. A consumer takes a copy (the lists share their data until one changes), so clearing a batch
// never touches a run that has started.
struct Batches {
    enum Kind { PRINT, EXPORT, RESCALE };

    QStringList printList, exportList, scaleList;

    QStringList& list(Kind kind) { return kind == PRINT ? printList : kind == EXPORT ? exportList : scaleList; }
    const QStringList& list(Kind kind) const { return const_cast<Batches*>(this)->list(kind); }
    void mark(Kind kind, const QStringList& files) { list(kind) << files; }
    // Appends the file unless the batch holds it already (the same full path).
    bool markOnce(Kind kind, const QString& file)
    {
        if (list(kind).contains(file))
            return false;
        list(kind) << file;
        return true;
    }
    void clear(Kind kind) { list(kind) = QStringList(); }
};

} // namespace zentrova
