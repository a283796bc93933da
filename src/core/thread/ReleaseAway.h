#pragma once

#include <QtGlobal>

#include <system_error>
#include <thread>
#include <utility>

namespace zentrova {

// Drops a value on a thread of its own, so freeing it costs the caller nothing: a UI thread taking down a
// hundred thousand entries stalls for a tenth of a second, more while other threads allocate. Where no
// thread can be had, the value is dropped here.
template <typename T>
void releaseAway(T value)
{
    try {
        std::thread([gone = std::move(value)]() mutable { T last = std::move(gone); }).detach();
    } catch (const std::system_error&) {
    }
}

// Lists of more entries than this are worth a thread of their own to free.
constexpr qsizetype RELEASE_AWAY_ABOVE = 5000;

} // namespace zentrova
