#pragma once

#include "engine/base/SGObject.h"

namespace sg {

class SGArray;

// A notification callback: a member function of the target taking the sender object.
typedef void (SGObject::*SEL_SGCallFuncO)(SGObject*);
#define sg_callfuncO_selector(_SELECTOR) static_cast<sg::SEL_SGCallFuncO>(&_SELECTOR)

// One registration of a target for a notification name. Neither the target nor the sender
// filter is retained: a target removes its registrations before it is destroyed.
class SGNotificationObserver : public SGObject
{
public:
    SGNotificationObserver(SGObject* target, SEL_SGCallFuncO selector, const char* name,
                           SGObject* object);
    ~SGNotificationObserver() override;

    // Calls the target with the sender, or with the sender filter when the sender is null.
    void performSelector(SGObject* sender);

    virtual SGObject* getTarget() { return m_pTarget; }
    virtual SEL_SGCallFuncO getSelector() { return m_pfnSelector; }
    virtual const char* getName() { return m_pName; }
    virtual SGObject* getObject() { return m_pObject; }
    virtual int getHandler() { return m_nHandler; }
    virtual void setHandler(int handler) { m_nHandler = handler; }

private:
    friend class SGNotificationCenter;

    SGObject* m_pTarget;
    SEL_SGCallFuncO m_pfnSelector;
    char* m_pName;
    SGObject* m_pObject;
    int m_nHandler = 0;
    // Set when the registration is removed, so that a post already walking a snapshot
    // that holds it does not call a target that may be gone.
    bool m_bRemoved = false;
};

// The process-wide broadcast of named notifications. Observers are called synchronously,
// in the order they registered.
class SGNotificationCenter : public SGObject
{
public:
    SGNotificationCenter();
    ~SGNotificationCenter() override;

    static SGNotificationCenter* sharedNotificationCenter();
    static void purgeNotificationCenter();

    // Nothing when the target already observes the name; sender may be null.
    void addObserver(SGObject* target, SEL_SGCallFuncO selector, const char* name,
                     SGObject* sender);
    void removeObserver(SGObject* target, const char* name);
    // Returns how many registrations were removed.
    int removeAllObservers(SGObject* target);

    void registerScriptObserver(SGObject* target, int handler, const char* name);
    void unregisterScriptObserver(SGObject* target, const char* name);

    void postNotification(const char* name);
    void postNotification(const char* name, SGObject* sender);

    // The script handler of the first registration for the name; -1 when there is none.
    int getObserverHandlerByName(const char* name);

private:
    bool observerExisted(SGObject* target, const char* name);
    void removeObserverAtIndex(unsigned int index);

    SGArray* m_pObservers;
};

} // namespace sg
