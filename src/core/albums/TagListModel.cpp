/*
 * Mirrors the registry's full album list for the album view: each announcement carries the whole
 * list, which setElements puts in place in one model reset between the aboutToReplace and replaced
 * signals.
 */
#include "albums/TagListModel.h"

#include "albums/AlbumRegistry.h"

#include <QMetaObject>
#include <QMimeData>
#include <QPointer>
#include <QThread>

namespace zentrova {

TagListModel::TagListModel(AlbumRegistry& registry, QObject* parent) : QAbstractListModel(parent), registry(registry)
{
    // Removed again in the destructor, so the registry must outlive this model.
    registry.addTagChangelistener(this);
}

TagListModel::~TagListModel()
{
    registry.removeTagChangelistener(this);
}

int TagListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(tags.size());
}

QVariant TagListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= tags.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return tags[index.row()];
    return {};
}

Qt::ItemFlags TagListModel::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList TagListModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData* TagListModel::mimeData(const QModelIndexList& indexes) const
{
    // The selected album travels as plain text.
    auto* data = new QMimeData;
    // Only the first selected row travels; value() gives an empty text for a row past the end.
    if (!indexes.isEmpty())
        data->setText(tags.value(indexes.first().row()));
    return data;
}

std::optional<QString> TagListModel::getTagAt(int row) const
{
    if (row < 0 || row >= tags.size())
        return std::nullopt;
    return tags[row];
}

void TagListModel::setElements(const QStringList& list)
{
    // Emitted before the reset so the view can still read its selection from the old rows.
    emit aboutToReplace();
    beginResetModel();
    tags = list;
    endResetModel();
    emit replaced();
}

void TagListModel::tagListChanged(const TagListEvent& event)
{
    const QStringList list = event.getTagList();
    // The list is copied into the queued call, so it outlives the event.
    if (QThread::currentThread() == thread())
        setElements(list);
    else
        QMetaObject::invokeMethod(this, [this, list] { setElements(list); }, Qt::QueuedConnection);
}

} // namespace zentrova
