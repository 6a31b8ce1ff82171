#pragma once

// Screens that show play progress hear the play context's checkpoint and item
// notifications through these dispatchers, enabled like the keyboard's.
#include "engine/scene/SGNode.h"

namespace quenza {

class QZCheckpointEventListener
{
public:
    virtual ~QZCheckpointEventListener() {}
    virtual void onCheckpointReached(unsigned int /*id*/) {}
    virtual void onLastCheckpointReached() {}
};

class QZItemEventListener
{
public:
    virtual ~QZItemEventListener() {}
    virtual void onMoleculeCollected() {}
    virtual void onAtomsCollected(unsigned int /*collected*/, unsigned int /*total*/) {}
};

// Enabled: one observer in the play context's list (none when the listener
// object lacks the interface or there is no play context).
class QZCheckpointEventDispatcher : public sg::SGNode
{
public:
    static QZCheckpointEventDispatcher* create(sg::SGObject* listener);
    ~QZCheckpointEventDispatcher() override;
    virtual bool isEnabled() { return _enabled; }
    virtual void setEnabled(bool enabled);
    sg::SGObject* observer() const { return _observer; }

private:
    bool _enabled = false;
    sg::SGObject* _listener = nullptr;
    sg::SGObject* _observer = nullptr;
};

class QZItemEventDispatcher : public sg::SGNode
{
public:
    static QZItemEventDispatcher* create(sg::SGObject* listener);
    ~QZItemEventDispatcher() override;
    virtual bool isEnabled() { return _enabled; }
    virtual void setEnabled(bool enabled);
    sg::SGObject* observer() const { return _observer; }

private:
    bool _enabled = false;
    sg::SGObject* _listener = nullptr;
    sg::SGObject* _observer = nullptr;
};

} // namespace quenza
