/*
 * Scrolls a long QMenu by swapping its actions. When the menu is about to show with more items
 * than fit, menuShown saves the full action list and rebuild refills the menu with the top fixed
 * items, an up arrow, scrollCount items from index first, a down arrow and the bottom fixed items.
 * MenuScrollWindow holds the counts and keeps first in range. A timer started when the pointer
 * enters an arrow moves first by one each tick while the pointer stays on that arrow. menuHidden
 * puts the saved actions back, so between showings the menu holds its own items.
 */
#include "widgets/MenuScroller.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QWidgetAction>

#include <algorithm>
#include <functional>

namespace zentrova {

int MenuScrollWindow::clampFirst(int f, int itemCount) const
{
    // 20 items, 2 top, 1 bottom and 10 scrolled give a range of 2 to 9, where the scrolled rows
    // end just above the bottom item; when everything fits, last is raised to topFixedCount so the
    // clamp range stays valid.
    const int last = std::max(topFixedCount, itemCount - bottomFixedCount - scrollCount);
    return std::clamp(f, topFixedCount, last);
}

int MenuScrollWindow::keepVisible(int f, int index, int itemCount) const
{
    // A negative index means nothing to keep; otherwise the window moves only as far as needed:
    // index 15 with first 2 and 10 rows gives first 6, making it the last row.
    if (index >= 0) {
        if (index < f)
            f = index;
        else if (index >= f + scrollCount)
            f = index - scrollCount + 1;
    }
    return clampFirst(f, itemCount);
}

namespace {
QPixmap arrowPixmap(bool pointsUp, bool enabled)
{
    // A 10 by 10 triangle with a grey outline, filled black when enabled and hollow when not.
    QPixmap pm(10, 10);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF triangle;
    if (pointsUp)
        triangle << QPointF(5, 1) << QPointF(9, 8) << QPointF(1, 8);
    else
        triangle << QPointF(1, 2) << QPointF(9, 2) << QPointF(5, 9);
    p.setPen(Qt::gray);
    p.setBrush(enabled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    p.drawPolygon(triangle);
    return pm;
}

// An arrow row that scrolls while the pointer rests on it, and never closes the menu.
class ArrowLabel : public QLabel {
public:
    ArrowLabel(bool pointsUp, std::function<void(bool)> hover) : upward(pointsUp), onHover(std::move(hover))
    {
        setAlignment(Qt::AlignCenter);
        setMinimumHeight(14);
        refresh(true);
    }
    void refresh(bool enabled) { setPixmap(arrowPixmap(upward, enabled)); }

protected:
    // Only entering is reported; leaving is noticed by the timer's pointer check.
    void enterEvent(QEnterEvent*) override { onHover(true); }
    // A press or click on an arrow is the arrow's own: the menu stays open.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

private:
    bool upward;
    std::function<void(bool)> onHover;
};
} // namespace

MenuScroller* MenuScroller::setScrollerFor(QMenu* menu, int scrollCount, int interval, int topFixedCount,
                                           int bottomFixedCount, QString* error)
{
    // Bad counts write a message through the optional error pointer and return null; a null menu
    // returns null without a message.
    if (scrollCount <= 0 || interval <= 0) {
        if (error)
            *error = QStringLiteral("scrollCount and interval must be greater than 0");
        return nullptr;
    }
    if (topFixedCount < 0 || bottomFixedCount < 0) {
        if (error)
            *error = QStringLiteral("topFixedCount and bottomFixedCount cannot be negative");
        return nullptr;
    }
    if (!menu)
        return nullptr;
    // The scroller's parent is the menu, so it is deleted together with the menu.
    return new MenuScroller(menu, scrollCount, interval, topFixedCount, bottomFixedCount);
}

MenuScroller::MenuScroller(QMenu* m, int scrollCount, int interval, int top, int bottom)
    : QObject(m), menu(m), up(new QWidgetAction(this)), down(new QWidgetAction(this)),
      topSeparator(new QAction(this)), bottomSeparator(new QAction(this)), timer(new QTimer(this))
{
    topSeparator->setSeparator(true);
    bottomSeparator->setSeparator(true);
    window.scrollCount = scrollCount;
    window.topFixedCount = top;
    window.bottomFixedCount = bottom;
    first = top;
    timer->setInterval(interval);
    // Each step asks which arrow the pointer rests on: moving the run hides and shows the arrows, which
    // loses their enter and leave events. Once the pointer is on neither, the scrolling stops.
    connect(timer, &QTimer::timeout, this, [this] {
        const QPoint at = QCursor::pos();
        direction = 0;
        for (QWidgetAction* arrow : {up, down}) {
            const QWidget* w = arrow->defaultWidget();
            if (w && w->isVisible() && w->rect().contains(w->mapFromGlobal(at)))
                direction = arrow == up ? -1 : 1;
        }
        if (direction == 0)
            timer->stop();
        else
            scrollBy(direction);
    });
    // One callback per arrow, fixed to -1 for up or 1 for down; whether scrolling goes on is
    // decided by the timer's own check on each tick.
    auto hover = [this](int dir) {
        return [this, dir](bool inside) {
            direction = dir;
            if (inside && !timer->isActive())
                timer->start();
        };
    };
    up->setDefaultWidget(new ArrowLabel(true, hover(-1)));
    down->setDefaultWidget(new ArrowLabel(false, hover(1)));
    connect(menu, &QMenu::aboutToShow, this, &MenuScroller::menuShown);
    connect(menu, &QMenu::aboutToHide, this, &MenuScroller::menuHidden);
}

bool MenuScroller::setScrollCount(int scrollCount, QString* error)
{
    if (scrollCount <= 0) {
        if (error)
            *error = QStringLiteral("scrollCount must be greater than 0");
        return false;
    }
    window.scrollCount = scrollCount;
    return true;
}

bool MenuScroller::setInterval(int interval, QString* error)
{
    if (interval <= 0) {
        if (error)
            *error = QStringLiteral("interval must be greater than 0");
        return false;
    }
    timer->setInterval(interval);
    return true;
}

int MenuScroller::getInterval() const
{
    return timer->interval();
}

void MenuScroller::setTopFixedCount(int topFixedCount)
{
    // At the top of the scrolled part first follows the new count; otherwise it shifts by the
    // change, so first 5 with top going from 2 to 3 becomes 6.
    if (first <= window.topFixedCount)
        first = topFixedCount;
    else
        first += topFixedCount - window.topFixedCount;
    window.topFixedCount = topFixedCount;
}

void MenuScroller::setBottomFixedCount(int bottomFixedCount)
{
    // Takes effect at the next rebuild; first is not clamped here.
    window.bottomFixedCount = bottomFixedCount;
}

void MenuScroller::keepVisible(QAction* item)
{
    // Only one target is held: an action clears the index and an index clears the action;
    // menuShown resolves it the next time the menu opens.
    keepItem = item;
    keepIndex = -1;
}

void MenuScroller::keepVisible(int index)
{
    keepItem = nullptr;
    keepIndex = index;
}

QAction* MenuScroller::upArrow() const
{
    return up;
}

QAction* MenuScroller::downArrow() const
{
    return down;
}

void MenuScroller::dispose()
{
    // Restores the menu's actions before disconnecting, so a menu left mid-scroll is whole again;
    // deletion waits for the event loop.
    if (menu) {
        menuHidden();
        disconnect(menu, nullptr, this, nullptr);
    }
    deleteLater();
}

void MenuScroller::menuShown()
{
    // Once scrolling is set the actions are already swapped, so a second aboutToShow must not
    // record the arrows and window as the item list.
    if (!menu || scrolling)
        return;
    items.clear();
    for (QAction* a : menu->actions())
        items.append(a);
    // A menu that fits is left untouched and scrolling stays false, so menuHidden has nothing to
    // restore.
    if (!window.needsScrolling(static_cast<int>(items.size())))
        return;
    scrolling = true;
    int index = keepIndex;
    // An action no longer in the menu gives -1 from indexOf, which keepVisible treats as nothing
    // to keep.
    if (keepItem)
        index = static_cast<int>(items.indexOf(keepItem.data()));
    first = window.keepVisible(first, index, static_cast<int>(items.size()));
    rebuild();
}

void MenuScroller::menuHidden()
{
    // The timer stops even when nothing was swapped, so scrolling never outlasts the menu's
    // showing.
    timer->stop();
    if (!scrolling || !menu)
        return;
    scrolling = false;
    for (QAction* a : menu->actions())
        menu->removeAction(a);
    // Entries that have become null are skipped rather than added back.
    for (const auto& a : items)
        if (a)
            menu->addAction(a.data());
    items.clear();
}

void MenuScroller::scrollBy(int delta)
{
    if (!scrolling)
        return;
    // Clamped, so a step past either end leaves first unchanged and skips the rebuild.
    const int moved = window.clampFirst(first + delta, static_cast<int>(items.size()));
    if (moved != first) {
        first = moved;
        rebuild();
    }
}

void MenuScroller::rebuild()
{
    // The menu is emptied and refilled in display order on each step; items keeps the full order.
    for (QAction* a : menu->actions())
        menu->removeAction(a);
    const int count = static_cast<int>(items.size());
    auto add = [this](int i) {
        if (items.at(i))
            menu->addAction(items.at(i).data());
    };
    for (int i = 0; i < window.topFixedCount; ++i)
        add(i);
    if (window.topFixedCount > 0)
        menu->addAction(topSeparator);
    menu->addAction(up);
    // Rows past the end of the list are not added, so the scrolled part can hold fewer than
    // scrollCount items.
    for (int i = first; i < std::min(count, first + window.scrollCount); ++i)
        add(i);
    menu->addAction(down);
    if (window.bottomFixedCount > 0)
        menu->addAction(bottomSeparator);
    // The bottom fixed items are the last bottomFixedCount entries of the saved list.
    for (int i = count - window.bottomFixedCount; i < count; ++i)
        add(i);
    // A disabled arrow keeps its row but is drawn hollow.
    const bool upOn = window.upEnabled(first);
    const bool downOn = window.downEnabled(first, count);
    up->setEnabled(upOn);
    down->setEnabled(downOn);
    static_cast<ArrowLabel*>(up->defaultWidget())->refresh(upOn);
    static_cast<ArrowLabel*>(down->defaultWidget())->refresh(downOn);
}

} // namespace zentrova
