#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;

namespace zentrova {

class FeatureHost;
class MainSettings;

// The menu items of loading.
struct LoadItems {
    QAction* loadImageFiles = nullptr; // "Load Image Files"
    QAction* selectStartDir = nullptr; // "Default Startup Directory" > "Select"
    QAction* removeStartDir = nullptr; // "Default Startup Directory" > "Remove"
};

// Choosing what to load: the load dialog, the default start-up folder and the question asked at the first
// showing of the window when there is none.
class LoadCommandsController : public QObject {
    Q_OBJECT
public:
    // setRoot: the catalogue's root folder becomes the folder the load dialog showed.
    LoadCommandsController(FeatureHost& host, const LoadItems& items, MainSettings& settings, std::function<void(const QString&)> setRoot);

    void loadImageFiles();
    void setDefaultLoadDirectory(bool ask);
    void removeDefaultLoadDirectory();
    // Runs once, when the window is first shown: load the start folder or ask what to load.
    void this_windowOpened();
    void loadDir(const QString& folder, bool sort);

private:
    FeatureHost& host;
    MainSettings& props;
    std::function<void(const QString&)> setRoot;
};

} // namespace zentrova
