#pragma once

#include <cstdint>

#include "engine/actions/SGAction.h"
#include "engine/base/SGGeometry.h"

namespace sg {

class SGNode;

// Member functions that call actions invoke on their selector target.
typedef void (SGObject::*SEL_SGCallFunc)();
typedef void (SGObject::*SEL_SGCallFuncN)(SGNode*);
typedef void (SGObject::*SEL_SGCallFuncND)(SGNode*, void*);
typedef void (SGObject::*SEL_SGCallFuncO)(SGObject*);

#define sg_callfunc_selector(_SELECTOR) static_cast<sg::SEL_SGCallFunc>(&_SELECTOR)
#define sg_callfuncN_selector(_SELECTOR) static_cast<sg::SEL_SGCallFuncN>(&_SELECTOR)
#define sg_callfuncND_selector(_SELECTOR) static_cast<sg::SEL_SGCallFuncND>(&_SELECTOR)
#ifndef sg_callfuncO_selector
#define sg_callfuncO_selector(_SELECTOR) static_cast<sg::SEL_SGCallFuncO>(&_SELECTOR)
#endif

// Instant actions on the target node: each acts once, in its update.

class SGShow : public SGActionInstant
{
public:
    static SGShow* create();
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;
    // A hide action.
    SGFiniteTimeAction* reverse() override;
};

class SGHide : public SGActionInstant
{
public:
    static SGHide* create();
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;
    // A show action.
    SGFiniteTimeAction* reverse() override;
};

class SGToggleVisibility : public SGActionInstant
{
public:
    static SGToggleVisibility* create();
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;
};

// Removes the target from its parent; with cleanup its actions stop too, this one included.
class SGRemoveSelf : public SGActionInstant
{
public:
    static SGRemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;
    SGFiniteTimeAction* reverse() override;

protected:
    bool m_bIsNeedCleanUp = false;
};

// Mirror the target sprite; a target that is not a sprite is left alone.
class SGFlipX : public SGActionInstant
{
public:
    static SGFlipX* create(bool flipX);
    bool initWithFlipX(bool flipX);
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;
    // The opposite flip.
    SGFiniteTimeAction* reverse() override;

protected:
    bool m_bFlipX = false;
};

class SGFlipY : public SGActionInstant
{
public:
    static SGFlipY* create(bool flipY);
    bool initWithFlipY(bool flipY);
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;
    SGFiniteTimeAction* reverse() override;

protected:
    bool m_bFlipY = false;
};

class SGPlace : public SGActionInstant
{
public:
    static SGPlace* create(const SGPoint& position);
    bool initWithPosition(const SGPoint& position);
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;

protected:
    SGPoint m_tPosition;
};

// Lets code ask a call action for a tag of its class without a run-time type test.
class TypeInfo
{
public:
    virtual ~TypeInfo() {}
    virtual int64_t getClassTypeInfo() = 0;
};

// Calls a member function of any object (the selector target, retained) when it acts; a call
// action may also carry a script handler, used only when a script engine is installed.
class SGCallFunc : public SGActionInstant
{
public:
    ~SGCallFunc() override;

    static SGCallFunc* create(SGObject* selectorTarget, SEL_SGCallFunc selector);
    static SGCallFunc* create(int handler);

    // Retains the new selector target and releases the previous one.
    virtual bool initWithTarget(SGObject* selectorTarget);
    // Makes the call; update calls it whatever the time.
    virtual void execute();

    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;

    SGObject* getTargetCallback() { return m_pSelectorTarget; }
    void setTargetCallback(SGObject* selectorTarget);
    int getScriptHandler() const { return m_nScriptHandler; }

protected:
    SGObject* m_pSelectorTarget = nullptr;
    int m_nScriptHandler = 0;
    SEL_SGCallFunc m_pCallFunc = nullptr;
};

// Passes the node the action runs on.
class SGCallFuncN : public SGCallFunc, public TypeInfo
{
public:
    static SGCallFuncN* create(SGObject* selectorTarget, SEL_SGCallFuncN selector);
    static SGCallFuncN* create(int handler);

    int64_t getClassTypeInfo() override;
    using SGCallFunc::initWithTarget;
    virtual bool initWithTarget(SGObject* selectorTarget, SEL_SGCallFuncN selector);

    SGObject* copyWithZone(SGZone* zone) override;
    void execute() override;

protected:
    SEL_SGCallFuncN m_pCallFuncN = nullptr;
};

// Passes the node and a data pointer that the action does not own.
class SGCallFuncND : public SGCallFuncN
{
public:
    static SGCallFuncND* create(SGObject* selectorTarget, SEL_SGCallFuncND selector, void* data);

    using SGCallFuncN::initWithTarget;
    virtual bool initWithTarget(SGObject* selectorTarget, SEL_SGCallFuncND selector, void* data);

    SGObject* copyWithZone(SGZone* zone) override;
    void execute() override;

protected:
    SEL_SGCallFuncND m_pCallFuncND = nullptr;
    void* m_pData = nullptr;
};

// Passes an object, retained by the action.
class SGCallFuncO : public SGCallFunc, public TypeInfo
{
public:
    ~SGCallFuncO() override;

    static SGCallFuncO* create(SGObject* selectorTarget, SEL_SGCallFuncO selector,
                               SGObject* object);

    int64_t getClassTypeInfo() override;
    using SGCallFunc::initWithTarget;
    virtual bool initWithTarget(SGObject* selectorTarget, SEL_SGCallFuncO selector,
                                SGObject* object);

    SGObject* copyWithZone(SGZone* zone) override;
    void execute() override;

    SGObject* getObject() { return m_pObject; }
    void setObject(SGObject* object);

protected:
    SEL_SGCallFuncO m_pCallFuncO = nullptr;
    SGObject* m_pObject = nullptr;
};

} // namespace sg
