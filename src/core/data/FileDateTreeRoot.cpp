#include "data/FileDateTreeRoot.h"

#include "catalogue/HeaderFacts.h"
#include "image/ImageDateTime.h"
#include "thread/ParallelFor.h"
#include "util/FileUtil.h"
#include "util/Names.h"
#include "util/ProgressTarget.h"

#include <QFileInfo>

#include <atomic>
#include <mutex>
#include <vector>

namespace zentrova {

const std::array<QString, 7> FileDateTreeRoot::DAYS_OF_WEEK = {
    QStringLiteral("Sunday"), QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
    QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday"),
};

FileDateTreeRoot::FileDateTreeRoot() : SortingTreeNode(ROOT_LABEL) {}

FileDateTreeRoot::FileDateTreeRoot(const QStringList& list) : FileDateTreeRoot()
{
    setFiles(list);
}

void FileDateTreeRoot::setFiles(const QStringList& list)
{
    removeAllChildren();
    paths.clear();
    files = list;
    albums.assign(std::size_t(list.size()), std::nullopt);
    if (list.isEmpty())
        return;
    if (progress) {
        progress->setIndeterminate(true);
        progress->setStringPainted(true);
    }
    // Siblings found by label (or day number) in a table instead of a linear search; the order is the
    // same, since every child is inserted at its stable sorted place.
    // The picture dates first, on every core (each reads a header, and may stamp an undated JPEG); the
    // tree is then built in the list's order. Progress is reported about a hundred times, not per file.
    const int count = int(list.size());
    std::vector<QDate> dates(std::size_t(list.size()));
    std::vector<QString> yearLabels(std::size_t(list.size()));
    std::atomic<int> done{0};
    std::mutex reporting;
    int reported = 0; // guarded by reporting: the bar only moves forward
    const int step = std::max(1, count / 100);
    parallelFor(count, [&](int i) {
        const QString& file = list[i];
        // One read of the header gives the date and the albums; only a picture whose date is not its own
        // CreateDate yet takes the long way, which may stamp it.
        const HeaderFacts facts = HeaderFacts::of(file);
        if (facts.read)
            albums[std::size_t(i)] = facts.albums;
        QDate date;
        QString yearLabel;
        if (facts.date && facts.date->isValid()) {
            date = facts.date->toLocalTime().date();
            yearLabel = QString::number(ImageDateTime::eraYear(date));
        } else {
            const ImageDateTime when(file);
            date = (when.isValid() ? when.getCalendar() : FileUtil::modificationTime(file).toLocalTime()).date();
            if (when.isValid() && when.getYearString())
                yearLabel = *when.getYearString();
        }
        if (!date.isValid()) // never index the month and day tables with a date that is not one
            date = QDateTime::fromMSecsSinceEpoch(0).toLocalTime().date();
        if (yearLabel.isEmpty())
            yearLabel = QString::number(date.year());
        dates[std::size_t(i)] = date;
        yearLabels[std::size_t(i)] = yearLabel;
        const int finished = ++done;
        if (progress && (finished % step == 0 || finished == count)) {
            std::lock_guard guard(reporting);
            if (finished > reported) {
                reported = finished;
                progress->setIndeterminate(false);
                progress->setDeterminate(0, count, finished);
            }
        }
    });
    QHash<QString, CustomTreeNode*> years;
    QHash<CustomTreeNode*, QHash<int, CustomTreeNode*>> months;
    QHash<CustomTreeNode*, QHash<int, CustomTreeNode*>> days;
    for (int i = 0; i < count; ++i) {
        const QString& file = list[i];
        const QDate& date = dates[std::size_t(i)];
        const QString& yearLabel = yearLabels[std::size_t(i)];

        CustomTreeNode*& year = years[yearLabel];
        if (!year)
            year = add(std::make_unique<SortingTreeNode>(yearLabel, &NodeComparators::monthSort));
        CustomTreeNode*& month = months[year][date.month()];
        if (!month)
            month = year->add(std::make_unique<SortingTreeNode>(Names::monthName(date.month()), &NodeComparators::dualValue));
        CustomTreeNode*& day = days[month][date.day()];
        if (!day) {
            const QString display = DAYS_OF_WEEK[std::size_t(date.dayOfWeek() % 7)] + QLatin1Char(' ') + QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
            day = month->add(std::make_unique<SortingTreeNode>(
                DualValueDataObject(date.day(), display, DualValueDataObject::COMPARE_BY_VALUE), &NodeComparators::dualValue));
        }
        CustomTreeNode* leaf = day->add(std::make_unique<CustomTreeNode>(
            DualValueDataObject(file, QFileInfo(file).fileName(), DualValueDataObject::COMPARE_BY_DISPLAY)));
        paths.insert(QFileInfo(file).absoluteFilePath(), TreePath{this, year, month, day, leaf});
    }
}

std::optional<QString> FileDateTreeRoot::fileOf(const CustomTreeNode* node)
{
    if (!node || !node->isLeaf())
        return std::nullopt;
    const DualValueDataObject* pair = node->pair();
    if (!pair || pair->getValue().typeId() != QMetaType::QString)
        return std::nullopt;
    return pair->getValue().toString();
}

std::optional<TreePath> FileDateTreeRoot::getPathFor(const QString& file) const
{
    const auto it = paths.constFind(QFileInfo(file).absoluteFilePath());
    if (it == paths.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> FileDateTreeRoot::neighbour(const QString& file, bool next) const
{
    const std::optional<TreePath> path = getPathFor(file);
    if (!path)
        return std::nullopt;
    // Up until a sibling lies that way, then down to the nearest leaf on its near side.
    const CustomTreeNode* node = path->back();
    while (node->parent()) {
        const CustomTreeNode* parent = node->parent();
        const int i = parent->indexOf(node) + (next ? 1 : -1);
        if (i >= 0 && i < parent->childCount()) {
            const CustomTreeNode* n = parent->childAt(i);
            while (!n->isLeaf())
                n = n->childAt(next ? 0 : n->childCount() - 1);
            return fileOf(n);
        }
        node = parent;
    }
    return std::nullopt;
}

std::optional<QString> FileDateTreeRoot::getNextFile(const QString& file) const
{
    return neighbour(file, true);
}

std::optional<QString> FileDateTreeRoot::getPrevFile(const QString& file) const
{
    return neighbour(file, false);
}

std::vector<TreePath> FileDateTreeRoot::getMonthPaths() const
{
    std::vector<TreePath> out;
    for (int y = 0; y < childCount(); ++y)
        out.push_back({const_cast<FileDateTreeRoot*>(this), childAt(y)});
    return out;
}

std::vector<TreePath> FileDateTreeRoot::getDayPaths() const
{
    std::vector<TreePath> out;
    for (int y = 0; y < childCount(); ++y)
        for (int m = 0; m < childAt(y)->childCount(); ++m)
            out.push_back({const_cast<FileDateTreeRoot*>(this), childAt(y), childAt(y)->childAt(m)});
    return out;
}

} // namespace zentrova
