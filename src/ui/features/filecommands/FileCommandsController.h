#pragma once

#include "event/SelectableFileComponent.h"

#include <QList>
#include <QObject>

class QAction;

namespace zentrova {

class FeatureHost;

// The menu items of the file commands.
struct FileCommandItems {
    QList<QAction*> rotate;      // Actions > Rotate Image: clockwise, counter clockwise, 180
    QList<QAction*> popupRotate; // the same three in the views' popup
    QAction* deleteSelected = nullptr;
};

// Rotation and deletion of the selected files. It is the deleter of every view that deletes, so the
// table, the date tree and the album list share one deletion.
class FileCommandsController : public QObject, public FileDeleter {
    Q_OBJECT
public:
    // `currentView` answers the deleting view whose tab shows (none where a tab deletes nothing).
    FileCommandsController(FeatureHost& host, const FileCommandItems& items, std::function<FileDeleteComponent*()> currentView);

    void jmiRotate90Clockwise_actionPerformed();
    void jmiRotate90CounterClockwise_actionPerformed();
    void jmiRotate180_actionPerformed();
    void jpmiDeleteSelected_actionPerformed();

    void deleteFiles(const QStringList& files, bool askFirst, std::function<void()> afterwards) override;

private:
    enum class Turn { CLOCKWISE, COUNTER_CLOCKWISE, HALF };
    // Turns the current view's selection and reloads (none: the user is told).
    void rotateSelection(Turn turn);

    FeatureHost& host;
    std::function<FileDeleteComponent*()> currentView;
};

} // namespace zentrova
