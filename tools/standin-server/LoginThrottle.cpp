#include "LoginThrottle.h"

#include <algorithm>

namespace standin {

namespace {

// Histories idle this long are forgotten; the table never holds more than the cap.
constexpr auto kForgetAfter = std::chrono::minutes(15);
constexpr size_t kMaxEntries = 10000;

} // namespace

void LoginThrottle::configure(int firstDelayMs, int maxDelayMs)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _first = firstDelayMs;
    _max = maxDelayMs;
}

std::chrono::milliseconds LoginThrottle::delayAfter(int failures) const
{
    if (failures <= 0 || _first <= 0)
        return std::chrono::milliseconds(0);
    long long d = _first;
    for (int i = 1; i < failures && d < _max; ++i)
        d *= 2;
    return std::chrono::milliseconds(std::min<long long>(d, std::max(_max, _first)));
}

LoginThrottle::Clock::time_point LoginThrottle::turn(const std::string& key, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _entries.find(key);
    if (it == _entries.end() || it->second.failures == 0)
        return now;
    Entry& e = it->second;
    Clock::time_point at = std::max(now, e.next);
    e.next = at + delayAfter(e.failures);
    return at;
}

void LoginThrottle::failed(const std::string& key, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_entries.size() >= kMaxEntries)
        prune(now);
    Entry& e = _entries[key];
    ++e.failures;
    e.next = std::max(e.next, now + delayAfter(e.failures));
}

void LoginThrottle::succeeded(const std::string& key)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.erase(key);
}

size_t LoginThrottle::size() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _entries.size();
}

void LoginThrottle::prune(Clock::time_point now)
{
    for (auto it = _entries.begin(); it != _entries.end();)
        it = it->second.next + kForgetAfter < now ? _entries.erase(it) : std::next(it);
    // Still full: the oldest histories make room.
    while (_entries.size() >= kMaxEntries) {
        auto oldest = std::min_element(_entries.begin(), _entries.end(),
                                       [](const auto& a, const auto& b) { return a.second.next < b.second.next; });
        _entries.erase(oldest);
    }
}

} // namespace standin
