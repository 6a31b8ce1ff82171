#pragma once

// The virtual pad: every input source (keys, on-screen buttons, the back key,
// the debug button) reports its pad buttons here with their pressed state, and
// every registered observer hears every report. Main thread only.
#include <cstddef>
#include <set>

namespace pibo::commons::notification::pad {

enum button : unsigned int {
    left = 0,
    right = 1,
    jump = 2,
    back = 3,
    confirm = 4,
    up = 5,
    down = 6,
    restart = 7,
    debug = 8,
};

class observer
{
public:
    virtual ~observer() = default;
    virtual void handle(button b, bool pressed) = 0;
};

class notifier
{
public:
    // Made empty on first use, destroyed at process exit.
    static notifier& instance();

    // Each observer is held once; the set is ordered by address.
    void insert(observer* o) { _observers.insert(o); }
    void erase(observer* o) { _observers.erase(o); }
    bool contains(observer* o) const { return _observers.count(o) != 0; }
    std::size_t size() const { return _observers.size(); }

    // Calls every observer in ascending address order, unfiltered. The pass
    // walks a copy, so an observer may come or go while it runs; one that
    // left is skipped, one that joined hears the next report.
    void notify(button b, bool pressed);
    // The state of the button's last report (released before any): a control that was
    // not listening when it came, such as a hero made after a key went down, reads it.
    bool isHeld(button b) const { return b < kButtons && _held[b]; }

private:
    static constexpr unsigned int kButtons = 9;
    std::set<observer*> _observers;
    bool _held[kButtons] = {};
};

} // namespace pibo::commons::notification::pad
