#pragma once
// The screens' bridges from the play context's item and checkpoint notifications: while a
// dispatcher is enabled and its screen is a listener of its kind, the notifications reach
// the screen as plain virtual calls.
#include "engine/base/SGObject.h"
#include "engine/base/SGRef.h"
#include "engine/scene/SGNode.h"
#include "game/commons/notification.h"

namespace pibo {
class context;
}

namespace quenza {

class QZItemEventListener
{
public:
    virtual ~QZItemEventListener() = default;
    virtual void onMoleculeCollected() {}
    // The atoms collected so far and the level's number of atoms.
    virtual void onAtomsCollected(unsigned int collected, unsigned int total)
    {
        (void)collected;
        (void)total;
    }
};

class QZCheckpointEventListener
{
public:
    virtual ~QZCheckpointEventListener() = default;
    virtual void onCheckpointReached(unsigned int id) { (void)id; }
    virtual void onLastCheckpointReached() {}
};

// Joins the play context's item notification for a listener.
class QZItemEventObserver : public sg::SGObject, public notification<bool, unsigned int>::observer
{
public:
    // Autoreleased and registered; null when target is no item listener or there is no
    // play context.
    static QZItemEventObserver* create(sg::SGObject* target);
    ~QZItemEventObserver() override;
    // A molecule, or the atoms counted by the play context at this moment.
    void handle(const notification<bool, unsigned int>::record& item) override;
    // Leaves the notification now, though a pool may still hold the observer.
    void detach();

private:
    QZItemEventListener* m_listener = nullptr;
    pibo::context* m_context = nullptr;
};

// Joins the play context's checkpoint notification for a listener.
class QZCheckpointEventObserver : public sg::SGObject,
                                  public notification<unsigned int, bool, bool>::observer
{
public:
    static QZCheckpointEventObserver* create(sg::SGObject* target);
    ~QZCheckpointEventObserver() override;
    // Only new records reach the listener: the checkpoint, then whether it was the last.
    void handle(const notification<unsigned int, bool, bool>::record& checkpoint) override;
    void detach();

private:
    QZCheckpointEventListener* m_listener = nullptr;
    pibo::context* m_context = nullptr;
};

// Owns one observer for its target while enabled (none while disabled).
template <class Observer> class QZEventDispatcher : public sg::SGNode
{
public:
    ~QZEventDispatcher() override { setEnabled(false); }
    virtual bool isEnabled() { return m_enabled; }
    virtual void setEnabled(bool enabled)
    {
        if (enabled == m_enabled) {
            return;
        }
        m_enabled = enabled;
        if (m_observer) {
            m_observer->detach();
            m_observer.reset();
        }
        m_observer = Observer::create(enabled ? m_target : nullptr);
    }
    Observer* observer() const { return m_observer; }

protected:
    // Disabled, without observer; the target is not retained.
    bool initWithTarget(sg::SGObject* target)
    {
        m_target = target;
        return init();
    }

private:
    bool m_enabled = false;
    sg::SGObject* m_target = nullptr;
    sg::SGRef<Observer> m_observer;
};

class QZItemEventDispatcher : public QZEventDispatcher<QZItemEventObserver>
{
public:
    static QZItemEventDispatcher* create(sg::SGObject* target);
};

class QZCheckpointEventDispatcher : public QZEventDispatcher<QZCheckpointEventObserver>
{
public:
    static QZCheckpointEventDispatcher* create(sg::SGObject* target);
};

} // namespace quenza
