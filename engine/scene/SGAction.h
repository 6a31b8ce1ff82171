#pragma once

// The protocol the action manager steps; every action in engine/actions derives from it.
#include "engine/base/SGObject.h"

namespace sg {

class SGNode;

// A change of a node over time, run by the action manager: started once on a node, stepped
// once per frame until done, then stopped. Actions never retain their target.
class SGAction : public SGObject
{
public:
    SGAction();
    ~SGAction() override;

    static SGAction* create();

    SGObject* copyWithZone(SGZone* zone) override;

    // time is the fraction of the run, from 0 to 1.
    void update(float time) override;
    virtual bool isDone();
    virtual void startWithTarget(SGNode* target);
    virtual void stop();
    // dt is the frame's delta time in seconds.
    virtual void step(float dt);

    SGNode* getTarget() const { return m_pTarget; }
    void setTarget(SGNode* target) { m_pTarget = target; }
    SGNode* getOriginalTarget() const { return m_pOriginalTarget; }
    void setOriginalTarget(SGNode* target) { m_pOriginalTarget = target; }
    int getTag() const { return m_nTag; }
    void setTag(int tag) { m_nTag = tag; }

    // Text of an autoreleased string.
    const char* description();

protected:
    // The node the action was started on; kept after stop so its owner can still find it.
    SGNode* m_pOriginalTarget = nullptr;
    SGNode* m_pTarget = nullptr;
    int m_nTag = -1;
};

} // namespace sg
