/*
 * Keeps one program-wide atomic flag, on by default, and an application-wide event filter that
 * swallows tool-tip events while the flag is off. Only setEnabled installs the filter; isEnabled
 * just reads the flag.
 */
#include "widgets/ToolTipSwitch.h"

#include <QApplication>
#include <QEvent>

#include <atomic>

namespace zentrova::ToolTipSwitch {

namespace {
std::atomic<bool> tipsOn{true};

// Swallows tool-tip events of every widget while tool tips are switched off.
class ToolTipFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip && !tipsOn.load())
            return true;
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

// The static is set up once, on the first call, and parents the filter to qApp, so a QApplication
// must exist by then.
void setEnabled(bool enabled)
{
    static ToolTipFilter* filter = [] {
        auto* f = new ToolTipFilter(qApp);
        qApp->installEventFilter(f);
        return f;
    }();
    (void)filter;
    tipsOn.store(enabled);
}

bool isEnabled()
{
    return tipsOn.load();
}

} // namespace zentrova::ToolTipSwitch
