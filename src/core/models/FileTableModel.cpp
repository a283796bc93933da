/*
 * A Qt table model over a list of file paths, kept in three lists: `master` with every path in
 * sort order, `visible` after the filters, and `shown`, the copy the view reads. Mutators change
 * `master` and bump `revision` under `lock`. rebuildAndAnnounce() then reruns the filters into
 * `visible`, and publish() copies that into `shown` on the model's own thread inside a model
 * reset. Views therefore read only `shown`, while the other getters read `master` or `visible`
 * under the lock. Column values are computed from the path and a stat call on each request.
 */
#include "models/FileTableModel.h"

#include "data/FileSortComparator.h"
#include "util/Console.h"
#include "util/FileUtil.h"
#include "util/ValueFile.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <sys/stat.h>

namespace zentrova {

const QStringList FileTableModel::COLUMN_NAMES = {"NAME", "MODIFIED", "SIZE", "TYPE", "PATH"};

FileTableModel::FileTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void FileTableModel::busy(bool on)
{
    busyListeners.notify([on](BusyListener* l) { l->setBusy(on); });
}

// Each filter narrows the output of the one before, in the order they were added. The lock is
// released before publish(), whose swap takes it again.
void FileTableModel::rebuildAndAnnounce()
{
    {
        std::lock_guard guard(lock);
        QStringList list = master;
        for (const TableFileNameFilter& f : filters)
            list = f.filterList(list);
        visible = std::move(list);
    }
    publish();
    tableListeners.notify([this](FileTableModelListener* l) { l->tableChanged(this); });
}

// The snapshot is taken when the swap runs, not when it is queued. Swaps queued from a worker
// thread that run late therefore all show the latest `visible` list, and the reset always happens
// on the model's own thread.
void FileTableModel::publish()
{
    auto swap = [this] {
        QStringList latest;
        {
            std::lock_guard guard(lock);
            latest = visible;
        }
        beginResetModel();
        shown = std::move(latest);
        endResetModel();
    };
    if (QThread::currentThread() == thread())
        swap();
    else
        QMetaObject::invokeMethod(this, swap, Qt::QueuedConnection);
}

void FileTableModel::setFiles(const QStringList& files)
{
    // Keeps the caller's order and leaves the last sort settings unchanged.
    setFiles(files, -1, false);
}

void FileTableModel::setFiles(QStringList files, int criterion, bool descending, bool ignoreCase)
{
    // Sorting runs before the lock is taken, and `master` is replaced whole. A negative criterion
    // keeps the given order. Load listeners hear of the load only after busy has been turned off.
    busy(true);
    if (criterion >= 0)
        FileSortComparator(criterion, descending, ignoreCase).sort(files);
    {
        std::lock_guard guard(lock);
        master = std::move(files);
        ++revision;
        if (criterion >= 0) {
            lastCriterion = criterion;
            lastDescending = descending;
        }
    }
    rebuildAndAnnounce();
    busy(false);
    const TableLoadEvent event(this);
    loadListeners.notify([&](FileTableModelLoadListener* l) { l->tableLoaded(event); });
}

void FileTableModel::clear()
{
    busy(true);
    {
        std::lock_guard guard(lock);
        master.clear();
        ++revision;
    }
    rebuildAndAnnounce();
    busy(false);
}

void FileTableModel::removeAll(const QStringList& files)
{
    busy(true);
    {
        std::lock_guard guard(lock);
        // Removes every occurrence of each listed path, including duplicates.
        const QSet<QString> gone(files.begin(), files.end());
        master.removeIf([&](const QString& f) { return gone.contains(f); });
        ++revision;
    }
    rebuildAndAnnounce();
    busy(false);
}

void FileTableModel::removeFile(const QList<int>& rows)
{
    busy(true);
    {
        std::lock_guard guard(lock);
        QSet<QString> gone;
        // Rows are read against `visible` under the same lock, so they are rows of the filtered
        // list, and out-of-range rows are ignored. Each named path then leaves `master` entirely,
        // duplicates included.
        for (int r : rows)
            if (r >= 0 && r < visible.size())
                gone.insert(visible[r]);
        master.removeIf([&](const QString& f) { return gone.contains(f); });
        ++revision;
    }
    rebuildAndAnnounce();
    busy(false);
}

void FileTableModel::validate()
{
    {
        std::lock_guard guard(lock);
        ++revision;
        // Each file is looked up on disk while the lock is held, so other callers wait for the
        // whole check.
        master.removeIf([](const QString& f) {
            const QFileInfo info(f);
            return !info.exists() || !info.isReadable();
        });
    }
    rebuildAndAnnounce();
}

int FileTableModel::getRowCount() const
{
    std::lock_guard guard(lock);
    // Counts `visible`, which can run ahead of `shown` (what rowCount() reports) until a queued
    // publish has run.
    return int(visible.size());
}

bool FileTableModel::isEmpty() const
{
    return getRowCount() == 0;
}

std::optional<QString> FileTableModel::getFile(int row) const
{
    std::lock_guard guard(lock);
    if (row < 0 || row >= visible.size())
        return std::nullopt;
    return visible[row];
}

QStringList FileTableModel::getFileList() const
{
    std::lock_guard guard(lock);
    return visible;
}

QStringList FileTableModel::getFileList(const QList<int>& rows) const
{
    std::lock_guard guard(lock);
    QStringList out;
    for (int r : rows)
        if (r >= 0 && r < visible.size())
            out.append(visible[r]);
    return out;
}

QStringList FileTableModel::getUnfilteredFileList() const
{
    std::lock_guard guard(lock);
    return master;
}

int FileTableModel::getIndexOf(const QString& file) const
{
    std::lock_guard guard(lock);
    return int(visible.indexOf(file));
}

QList<int> FileTableModel::getIndicesOf(const QStringList& files) const
{
    std::lock_guard guard(lock);
    QHash<QString, int> rows;
    rows.reserve(visible.size());
    for (int i = int(visible.size()) - 1; i >= 0; --i)
        rows.insert(visible[i], i); // the first row of an entry listed twice
    QList<int> out;
    // Paths that are not shown are left out, so the result can be shorter than `files`.
    for (const QString& f : files) {
        const auto it = rows.constFind(f);
        if (it != rows.constEnd())
            out.append(*it);
    }
    return out;
}

std::optional<QString> FileTableModel::getFirstStartingWith(const QString& text) const
{
    // The match ignores case by upper-casing both sides, looks only at the file name (not its
    // directories), and returns the first match in filtered order.
    const QString prefix = text.toUpper();
    std::lock_guard guard(lock);
    for (const QString& f : visible)
        if (QFileInfo(f).fileName().toUpper().startsWith(prefix))
            return f;
    return std::nullopt;
}

QString FileTableModel::getColumnName(int column)
{
    return column >= 0 && column < COLUMN_COUNT ? COLUMN_NAMES[column] : QString();
}

QMetaType::Type FileTableModel::getColumnClass(int column)
{
    switch (column) {
    case MODIFIED_COLUMN: return QMetaType::QDateTime;
    case SIZE_COLUMN: return QMetaType::LongLong;
    default: return QMetaType::QString;
    }
}

namespace {

// `slash` is -1 when the path has no slash, giving an empty PATH. It is 0 for a file in the root,
// giving "/", and "dir/a.jpg" gives "dir". When the stat failed, MODIFIED is the epoch, SIZE is 0
// and TYPE is UNKNOWN.
QVariant valueFrom(const QString& file, qsizetype slash, const QString& name, bool exists, const struct stat& st, int column)
{
    switch (column) {
    case FileTableModel::NAME_COLUMN:
        return name;
    case FileTableModel::PATH_COLUMN:
        return slash > 0 ? file.left(slash) : slash == 0 ? QStringLiteral("/") : QString();
    case FileTableModel::MODIFIED_COLUMN:
        return QDateTime::fromMSecsSinceEpoch(exists ? FileUtil::fileTimeMillis(st.st_mtim.tv_sec, st.st_mtim.tv_nsec) : 0);
    case FileTableModel::SIZE_COLUMN:
        return qint64(exists ? st.st_size : 0);
    case FileTableModel::TYPE_COLUMN: {
        if (exists && S_ISDIR(st.st_mode))
            return QStringLiteral("DIR");
        if (!exists || !S_ISREG(st.st_mode))
            return QStringLiteral("UNKNOWN");
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // "a.jpg" gives "FILE (*.jpg)", a name with no dot gives "FILE", and ".profile" gives
        // "FILE (*.profile)".
        return dot >= 0 ? QStringLiteral("FILE (*") + name.mid(dot) + QLatin1Char(')') : QStringLiteral("FILE");
    }
    default:
        return {};
    }
}

} // namespace

QVariant FileTableModel::valueOf(const QString& file, int column)
{
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    const QString name = slash >= 0 ? file.mid(slash + 1) : file;
    struct stat st {};
    // NAME and PATH come from the string alone, so no stat is made for them.
    const bool exists = column != NAME_COLUMN && column != PATH_COLUMN && ::stat(QFile::encodeName(file).constData(), &st) == 0;
    return valueFrom(file, slash, name, exists, st, column);
}

std::array<QVariant, FileTableModel::COLUMN_COUNT> FileTableModel::valuesOf(const QString& file)
{
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    const QString name = slash >= 0 ? file.mid(slash + 1) : file;
    struct stat st {};
    // One stat serves every column, unlike calling valueOf() once per column.
    const bool exists = ::stat(QFile::encodeName(file).constData(), &st) == 0;
    std::array<QVariant, COLUMN_COUNT> values;
    for (int column = 0; column < COLUMN_COUNT; ++column)
        values[std::size_t(column)] = valueFrom(file, slash, name, exists, st, column);
    return values;
}

QVariant FileTableModel::getValueAt(int row, int column) const
{
    const std::optional<QString> f = getFile(row);
    // Reads through `visible` under the lock, while data() reads `shown`; the two can differ until
    // a queued publish has run.
    return f ? valueOf(*f, column) : QVariant();
}

void FileTableModel::sort(const QString& criterionName, bool descending, bool ignoreCase)
{
    sort(FileSortComparator::getIndexOf(criterionName), descending, ignoreCase);
}

void FileTableModel::sort(int criterion, bool descending, bool ignoreCase)
{
    busy(true);
    const FileSortComparator comparator(criterion, descending, ignoreCase);
    // Sorted outside the lock (a sort by size, type or time looks at every file on the disk) and stored only
    // if nothing changed the list meanwhile, else sorted again: a load or a removal is never overwritten,
    // and no reader waits for the disk.
    for (;;) {
        QStringList sorted;
        quint64 seen;
        {
            std::lock_guard guard(lock);
            sorted = master;
            seen = revision;
        }
        comparator.sort(sorted);
        std::lock_guard guard(lock);
        // When another change landed after the copy, this pass's result is dropped and the loop
        // copies and sorts again.
        if (revision != seen)
            continue;
        master = std::move(sorted);
        // Bumping the revision makes a concurrent sort that copied before this store retry on the
        // new order.
        ++revision;
        lastCriterion = criterion;
        lastDescending = descending;
        break;
    }
    rebuildAndAnnounce();
    busy(false);
}

void FileTableModel::resort()
{
    // Always ignores case, whatever the last explicit sort used.
    sort(lastSortCriterion(), lastSortDescending(), true);
}

int FileTableModel::lastSortCriterion() const
{
    std::lock_guard guard(lock);
    return lastCriterion;
}

bool FileTableModel::lastSortDescending() const
{
    std::lock_guard guard(lock);
    return lastDescending;
}

// Duplicates are rejected by equality. Nothing is rebuilt here; addFilter() does that as well.
bool FileTableModel::insertFilter(const TableFileNameFilter& filter)
{
    std::lock_guard guard(lock);
    if (filters.contains(filter))
        return false;
    filters.append(filter);
    return true;
}

bool FileTableModel::addFilter(const TableFileNameFilter& filter)
{
    if (!insertFilter(filter))
        return false;
    busy(true);
    rebuildAndAnnounce();
    busy(false);
    return true;
}

void FileTableModel::removeFilters(const QList<TableFileNameFilter>& gone)
{
    busy(true);
    {
        std::lock_guard guard(lock);
        filters.removeIf([&](const TableFileNameFilter& f) { return gone.contains(f); });
    }
    rebuildAndAnnounce();
    busy(false);
}

void FileTableModel::enableFilters(bool on)
{
    // Only each filter's flag changes here; the lists take it up at the next rebuildAndAnnounce(),
    // for example through fireDataChangedEvent().
    busy(true);
    {
        std::lock_guard guard(lock);
        for (TableFileNameFilter& f : filters)
            f.setEnabled(on);
    }
    busy(false);
}

void FileTableModel::setFilterEnabled(const TableFileNameFilter& filter, bool on)
{
    std::lock_guard guard(lock);
    for (TableFileNameFilter& f : filters)
        if (f == filter)
            f.setEnabled(on);
}

QList<TableFileNameFilter> FileTableModel::getFilters() const
{
    std::lock_guard guard(lock);
    return filters;
}

// Each record must have five fields: text, include, a position from 0 to 2, case sensitivity, and
// a fifth field that is neither checked nor read (the constructor gets false instead). One bad
// record rejects the whole file, which leaves the filter list empty. Duplicates are dropped, and
// the lists are not rebuilt.
QList<TableFileNameFilter> FileTableModel::loadFilters(const QString& file)
{
    QString error;
    const std::optional<QList<ValueFile::Record>> records = ValueFile::readRecords(file, &error);
    QList<TableFileNameFilter> read;
    bool ok = records.has_value();
    if (ok) {
        for (const ValueFile::Record& r : *records) {
            const QString* text = r.size() == 5 ? std::get_if<QString>(&r[0]) : nullptr;
            const bool* include = text ? std::get_if<bool>(&r[1]) : nullptr;
            const qint32* position = text ? std::get_if<qint32>(&r[2]) : nullptr;
            const bool* caseSensitive = text ? std::get_if<bool>(&r[3]) : nullptr;
            if (!text || !include || !position || !caseSensitive || *position < 0 || *position > 2) {
                ok = false;
                error = file + QStringLiteral(": not a filter list");
                break;
            }
            TableFileNameFilter f(*text, *include, TableFileNameFilter::Position(*position), *caseSensitive, false);
            if (!read.contains(f))
                read.append(f);
        }
    }
    if (!ok) {
        Console::err(QStringLiteral("Unable to read the table filters: ") + error);
        read.clear();
    }
    {
        std::lock_guard guard(lock);
        filters = read;
    }
    return read;
}

bool FileTableModel::storeFilters(const QString& file) const
{
    QList<ValueFile::Record> records;
    // Writes the five fields in the order loadFilters() reads them. getFilters() copies under the
    // lock, so the file is written without holding it.
    for (const TableFileNameFilter& f : getFilters())
        records.append({f.getText(), f.isInclude(), qint32(f.getPosition()), f.isCaseSensitive(), f.isEnabled()});
    QString error;
    if (ValueFile::writeRecords(file, records, &error))
        return true;
    Console::err(QStringLiteral("Unable to write the table filters: ") + error);
    return false;
}

void FileTableModel::fireDataChangedEvent()
{
    rebuildAndAnnounce();
}

int FileTableModel::rowCount(const QModelIndex& parent) const
{
    // rowCount() and data() use only `shown`, the copy changed on the model's thread, and take no
    // lock.
    return parent.isValid() ? 0 : int(shown.size());
}

int FileTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant FileTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shown.size() || index.column() >= COLUMN_COUNT)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return valueOf(shown[index.row()], index.column());
    // The numeric SIZE column is right-aligned; every other column is left-aligned.
    if (role == Qt::TextAlignmentRole)
        return index.column() == SIZE_COLUMN ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant FileTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= COLUMN_COUNT)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return COLUMN_NAMES[section];
    return {};
}

Qt::ItemFlags FileTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// Indexes the view's copy, so row numbers taken from a view match here; a row out of range gives
// an empty string.
QString FileTableModel::shownFile(int row) const
{
    return row >= 0 && row < shown.size() ? shown[row] : QString();
}

} // namespace zentrova
