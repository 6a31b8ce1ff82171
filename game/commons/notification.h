#pragma once

// The game's typed observer lists: a poster packs its arguments into one record
// and hands it to every observer, front to back. The list owns neither its
// observers nor the records. Main thread only.
#include <algorithm>
#include <list>
#include <tuple>

template <typename... Args>
class notification
{
public:
    // The arguments in their declared order.
    using record = std::tuple<Args...>;

    class observer
    {
    public:
        virtual void handle(const record& arguments) = 0;

    protected:
        ~observer() = default;
    };

    // Joins at the back; an observer added twice is called twice.
    void add(observer* o) { _observers.push_back(o); }
    // Leaves: every occurrence goes.
    void remove(observer* o) { _observers.remove(o); }
    bool contains(observer* o) const
    {
        return std::find(_observers.begin(), _observers.end(), o) != _observers.end();
    }

    // Walks a copy taken at the call, so observers may join or leave while it
    // runs; one that left meanwhile is skipped, one that joined waits for the
    // next post.
    void post(Args... arguments)
    {
        const record packed(arguments...);
        const std::list<observer*> pass = _observers;
        for (observer* o : pass) {
            if (contains(o)) {
                o->handle(packed);
            }
        }
    }

    std::list<observer*> _observers;
};
