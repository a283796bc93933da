#pragma once

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zentrova {

// Puts the calling thread behind the user-interface thread, which must keep drawing while the cores are busy.
inline void lowerThreadPriority()
{
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
}

// Runs fn(i) for i in [0, count) on every core (the calling thread included), each index once, in no
// particular order; returns when all are done. fn must be safe to run on several threads at once.
template <typename Fn>
void parallelFor(int count, Fn fn)
{
    const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < count; i = next++)
            fn(i);
    };
    std::vector<std::thread> helpers;
    try {
        for (int t = 1; t < std::min(workers, count); ++t)
            helpers.emplace_back([&] {
                lowerThreadPriority();
                work();
            });
    } catch (const std::system_error&) {
        // No more threads to be had: the ones started and this one share the work.
    }
    work();
    for (std::thread& h : helpers)
        h.join();
}

} // namespace zentrova
