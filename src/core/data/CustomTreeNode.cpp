/*
 * Tree nodes own their children through unique pointers and record their parent as each child is
 * added. A sorting node inserts every new child at its stable sorted place, using its own
 * comparator, or label order when it has none. The comparators order plain labels, month names and
 * value pairs for the date tree.
 */
#include "data/CustomTreeNode.h"

#include "util/Names.h"

#include <QStringList>

#include <algorithm>

namespace zentrova {

QString CustomTreeNode::label() const
{
    if (const auto* text = std::get_if<QString>(&object))
        return *text;
    // The variant holds either a text or a pair, so when it is not text the pair's own text is the
    // label.
    return std::get<DualValueDataObject>(object).toString();
}

int CustomTreeNode::indexOf(const CustomTreeNode* child) const
{
    for (std::size_t i = 0; i < kids.size(); ++i)
        if (kids[i].get() == child)
            return int(i);
    return -1;
}

CustomTreeNode* CustomTreeNode::add(std::unique_ptr<CustomTreeNode> child)
{
    child->up = this;
    kids.push_back(std::move(child));
    return kids.back().get();
}

CustomTreeNode* SortingTreeNode::add(std::unique_ptr<CustomTreeNode> child)
{
    const NodeComparator& cmp = comparator;
    const bool desc = descending;
    auto before = [&](const CustomTreeNode& a, const CustomTreeNode& b) {
        return (cmp ? cmp(a, b) : NodeComparators::stringSort(a, b, desc)) < 0;
    };
    // After the last sibling the new child does not sort before: stable, like append + stable sort.
    const auto at = std::upper_bound(kids.begin(), kids.end(), child,
                                     [&](const std::unique_ptr<CustomTreeNode>& c, const std::unique_ptr<CustomTreeNode>& k) {
                                         return before(*c, *k);
                                     });
    // For example, with siblings "a", "b", "b", "c" and a new "b", upper_bound stops at "c", so
    // the offset is 3 and the new child lands after both existing "b"s.
    const auto offset = at - kids.begin();
    CustomTreeNode* raw = child.get();
    CustomTreeNode::add(std::move(child)); // sets the parent, appends
    // The base add appends at the end; rotating that last element to the offset shifts every later
    // sibling one place to the right.
    std::rotate(kids.begin() + offset, kids.end() - 1, kids.end());
    return raw;
}

int NodeComparators::stringSort(const CustomTreeNode& a, const CustomTreeNode& b, bool descending)
{
    return descending ? QString::compare(b.label(), a.label()) : QString::compare(a.label(), b.label());
}

int NodeComparators::monthIndexOf(const QString& label)
{
    // The long names are the picture dates' own; the short ones their first three letters.
    const auto& names = Names::monthNames();
    // All twelve full names are tried before any three-letter prefix; a label that matches neither
    // gives -1, which sorts before January's 0.
    for (int i = 0; i < 12; ++i)
        if (label.compare(names[std::size_t(i)], Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < 12; ++i)
        if (label.compare(names[std::size_t(i)].left(3), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int NodeComparators::monthSort(const CustomTreeNode& a, const CustomTreeNode& b)
{
    const int x = monthIndexOf(a.label()), y = monthIndexOf(b.label());
    return x < y ? -1 : x > y ? 1 : 0;
}

int NodeComparators::dualValue(const CustomTreeNode& a, const CustomTreeNode& b)
{
    const DualValueDataObject* x = a.pair();
    const DualValueDataObject* y = b.pair();
    if (!x || !y)
        return x ? 1 : y ? -1 : 0;
    return x->compareTo(*y);
}

} // namespace zentrova
