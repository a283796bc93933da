#pragma once

#include "event/ChangeListener.h"
#include "widgets/UiThread.h"

#include <QObject>

#include <functional>
#include <utility>

namespace zentrova {

// Runs a function on the user-interface thread whenever its source changes (at once when the change is
// announced there). Owned by its parent, or by whoever keeps it.
class CallOnChange : public QObject, public ChangeListener {
public:
    explicit CallOnChange(std::function<void()> fn, QObject* parent = nullptr) : QObject(parent), fn(std::move(fn)) {}
    void stateChanged(QObject*) override { onUiThread(this, [this] { fn(); }); }

private:
    std::function<void()> fn;
};

} // namespace zentrova
