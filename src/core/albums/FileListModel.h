#pragma once

#include "albums/TagChangeEvent.h"
#include "event/TableLoadEvent.h"

#include <QAbstractListModel>
#include <QHash>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

namespace zentrova {

class FileTableModel;

// The files of the selected album, by file name (ignoring case; equal names keep the catalogue's order).
// Filtering reads every visible file's album names again, on a worker when one is given; the newest
// filtering's result replaces the list on the model's thread, and an older one that ends later is dropped.
class FileListModel : public QAbstractListModel, public FileTableModelListener, public TagChangeListener {
    Q_OBJECT
public:
    // `background` runs a filtering away from the UI thread (none: on the calling thread).
    explicit FileListModel(FileTableModel* table, std::function<void(std::function<void()>)> background = {}, QObject* parent = nullptr);
    ~FileListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // Copies only: a file manager offered a move would take the picture out of the folder the views show.
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    std::optional<QString> getTag() const { return tag; }
    // Takes the album and filters for it (none: the list empties).
    void setTag(const std::optional<QString>& album);
    void filterFiles();
    QString fileAt(int row) const { return row >= 0 && row < files.size() ? files[row] : QString(); }
    int indexOf(const QString& file) const { return rows.value(file, -1); }
    QStringList getFiles() const { return files; }
    // A filtering is running or asked for: getFiles() may not yet be the album's files.
    bool isFiltering() const { return filtering; }

    void tableChanged(FileTableModel* model) override;
    void fileTagsChanged(const TagChangeEvent& event) override;

    // The files of the catalogue's visible list that belong to the album, in the list's order.
    static QStringList filesOf(const QStringList& visible, const QString& album);

signals:
    // After every replacement of the list (the view selects its first file).
    void filtered();

private:
    // The album's files with their names (what the list shows) and rows, sorted.
    struct Listing {
        QStringList files, names;
        QHash<QString, int> rows;
    };
    static Listing listingOf(const QStringList& files);
    void publish(quint64 generation, Listing result);

    FileTableModel* table;
    std::function<void(std::function<void()>)> background;
    std::optional<QString> tag;
    QStringList files, names;
    QHash<QString, int> rows; // a file's row (the first, should one be listed twice)
    std::atomic<quint64> generation{0};
    // One filtering at a time: changes that come meanwhile ask for one more after it (on the model's thread).
    bool filtering = false, again = false;
};

} // namespace zentrova
