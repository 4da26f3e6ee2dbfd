#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace ZarvoTest
{
/** Runs the work on a thread of its own and returns its result, or nothing when it has not ended
    within the bound. The thread is then left behind, so that work that never ends (a reader
    looping on its input) fails the test instead of hanging it; the work must own what it uses. */
template <typename Work>
auto runWithinBound (Work work, std::chrono::seconds bound = std::chrono::seconds (30)) -> std::optional<decltype (work())>
{
    using Result = decltype (work());
    auto task = std::make_shared<std::packaged_task<Result()>> (std::move (work));
    auto result = task->get_future();
    std::thread ([task] { (*task)(); }).detach();

    if (result.wait_for (bound) != std::future_status::ready)
        return std::nullopt;

    return result.get();
}
} // namespace ZarvoTest
