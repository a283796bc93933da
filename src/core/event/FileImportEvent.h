#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class QObject;

namespace zentrova {

// An import from a folder is done: its source is the import window, its one file the import folder.
class FileImportEvent {
public:
    FileImportEvent(QObject* source, QStringList files) : source(source), files(std::move(files)) {}
    QObject* getSource() const { return source; }
    const QStringList& getFileList() const { return files; }
    QVector<QString> getFiles() const { return QVector<QString>(files.begin(), files.end()); }

private:
    QObject* source;
    QStringList files;
};

// Called on the import's worker.
class FileImportListener {
public:
    virtual ~FileImportListener() = default;
    virtual void importFiles(const FileImportEvent& event) = 0;
};

} // namespace zentrova
