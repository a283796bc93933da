#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QWidget>

#include <functional>

namespace zentrova {

// A named action of a view, on its keys while the view (or, by default, one of its children) has the focus.
inline QAction* addViewAction(QWidget* view, const char* name, const QList<QKeySequence>& keys, std::function<void()> slot,
                              Qt::ShortcutContext context = Qt::WidgetWithChildrenShortcut)
{
    auto* a = new QAction(view);
    a->setObjectName(QLatin1String(name));
    a->setShortcuts(keys);
    a->setShortcutContext(context);
    QObject::connect(a, &QAction::triggered, view, std::move(slot));
    view->addAction(a);
    return a;
}

} // namespace zentrova
