#pragma once

// The application's lifecycle notifications and the centre that carries
// them: the window shell's events become these names, and the controller
// observes them. Observers are called in the order they registered, over a
// snapshot taken when the post starts. Main thread only.
#include <functional>
#include <string>
#include <vector>

extern const char* const kAppDidFinishLaunching;
extern const char* const kAppWillResignActive;
extern const char* const kAppDidBecomeActive;
extern const char* const kAppWillHide;
extern const char* const kAppDidUnhide;
extern const char* const kAppWillTerminate;

class AppNotificationCenter
{
public:
    static AppNotificationCenter& defaultCenter();

    void addObserver(const void* owner, const std::string& name, std::function<void()> call);
    // Every registration of the owner for the name.
    void removeObserver(const void* owner, const std::string& name);
    void post(const std::string& name);

private:
    struct Observer
    {
        const void* owner;
        std::string name;
        std::function<void()> call;
        unsigned long serial;
    };
    std::vector<Observer> m_observers;
    unsigned long m_serial = 0;
};
