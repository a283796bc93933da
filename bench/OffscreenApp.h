#pragma once

// The set-up every window benchmark shares: the offscreen platform, a temporary home folder (so no
// setting of the user's is read or written) with the application folder made, and the application.
#include "util/AppPaths.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace zentrova {

class OffscreenApp {
public:
    OffscreenApp(int& argc, char** argv)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("HOME", home.path().toLocal8Bit());
        app = std::make_unique<QApplication>(argc, argv);
        AppPaths::init();
        AppPaths::ensureAppDir();
    }

private:
    QTemporaryDir home;
    std::unique_ptr<QApplication> app;
};

} // namespace zentrova
