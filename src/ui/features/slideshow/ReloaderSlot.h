#pragma once

#include <atomic>

namespace zentrova {

class ReloadThread;

// The one auto-reloader a window may run. The window names it here; the reloader leaves when it ends.
class ReloaderSlot {
public:
    ReloadThread* get() const { return current.load(); }
    void set(ReloadThread* reloader) { current.store(reloader); }
    // Empties the slot when it still names this reloader.
    void release(ReloadThread* reloader) { current.compare_exchange_strong(reloader, nullptr); }

private:
    std::atomic<ReloadThread*> current{nullptr};
};

} // namespace zentrova
