#pragma once
// Failed logins slow down the next ones of the same address and user: each failure
// pushes the moment the next answer is judged further out (doubling up to a ceiling),
// and attempts in parallel queue behind each other, so passwords cannot be tried at
// thousands a second. A success forgets the history.

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace standin {

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    LoginThrottle(int firstDelayMs, int maxDelayMs) : _first(firstDelayMs), _max(maxDelayMs) {}
    void configure(int firstDelayMs, int maxDelayMs);

    // When the answer of an attempt for key may be judged; takes that turn.
    Clock::time_point turn(const std::string& key, Clock::time_point now = Clock::now());
    void failed(const std::string& key, Clock::time_point now = Clock::now());
    void succeeded(const std::string& key);
    size_t size() const;

private:
    struct Entry {
        int failures = 0;
        Clock::time_point next;
    };
    std::chrono::milliseconds delayAfter(int failures) const;
    void prune(Clock::time_point now);

    mutable std::mutex _mutex;
    std::map<std::string, Entry> _entries;
    int _first;
    int _max;
};

} // namespace standin
