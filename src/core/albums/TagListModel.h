#pragma once

#include "event/TagListEvent.h"

#include <QAbstractListModel>
#include <QStringList>

#include <optional>

namespace zentrova {

// The full album list (reserved names first) as the album list view shows it. It listens to the registry;
// an announcement from any thread replaces the list on the model's own thread, and `listReplaced` names the
// album the view had selected, so the view can select it again.
class AlbumRegistry;

class TagListModel : public QAbstractListModel, public TagListListener {
    Q_OBJECT
public:
    explicit TagListModel(AlbumRegistry& registry, QObject* parent = nullptr);
    ~TagListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }

    // The name at a row; none for a negative row or one past the end.
    std::optional<QString> getTagAt(int row) const;
    int indexOf(const QString& tag) const { return int(tags.indexOf(tag)); }
    QStringList getTags() const { return tags; }
    void setElements(const QStringList& list);

    void tagListChanged(const TagListEvent& event) override;

signals:
    // Before the list is replaced (the view remembers its selection) and after.
    void aboutToReplace();
    void replaced();

private:
    AlbumRegistry& registry;
    QStringList tags;
};

} // namespace zentrova
