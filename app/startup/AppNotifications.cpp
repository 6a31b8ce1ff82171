/*
 * Delivers named events synchronously to registered callbacks. Registrations sit in one vector in
 * the order they were added, each stamped with a growing serial, and a post works from those
 * serials instead of positions or pointers. That lets a callback add or remove observers, its own
 * entry included, while the post is still running.
 */
#include "app/startup/AppNotifications.h"

#include <algorithm>

const char* const kAppDidFinishLaunching = "ApplicationDidFinishLaunching";
const char* const kAppWillResignActive = "ApplicationWillResignActive";
const char* const kAppDidBecomeActive = "ApplicationDidBecomeActive";
const char* const kAppWillHide = "ApplicationWillHide";
const char* const kAppDidUnhide = "ApplicationDidUnhide";
const char* const kAppWillTerminate = "ApplicationWillTerminate";

AppNotificationCenter& AppNotificationCenter::defaultCenter()
{
    static AppNotificationCenter s_centre;
    return s_centre;
}

void AppNotificationCenter::addObserver(const void* owner, const std::string& name,
                                        std::function<void()> call)
{
    // The same owner and name may be registered twice; each entry has its own serial and is
    // called.
    m_observers.push_back({owner, name, std::move(call), ++m_serial});
}

void AppNotificationCenter::removeObserver(const void* owner, const std::string& name)
{
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [&](const Observer& o) {
                                         return o.owner == owner && o.name == name;
                                     }),
                      m_observers.end());
}

void AppNotificationCenter::post(const std::string& name)
{
    // An observer removed by an earlier one in the same post is not called.
    std::vector<unsigned long> pass;
    for (const Observer& o : m_observers) {
        if (o.name == name) {
            pass.push_back(o.serial);
        }
    }
    for (unsigned long serial : pass) {
        auto found = std::find_if(m_observers.begin(), m_observers.end(),
                                  [serial](const Observer& o) { return o.serial == serial; });
        if (found != m_observers.end()) {
            // The copy keeps the callable alive if the call removes its own entry or makes the
            // vector reallocate.
            std::function<void()> call = found->call;
            call();
        }
    }
}
