/*
 * Implements actions that do all their work in update and ignore the time fraction passed to it:
 * they set visibility, position or mirroring on the target node, detach it, or call back into
 * other code. Each creator gives up its own reference through autorelease, so a caller that wants
 * to keep the action has to retain it. Copying goes through a common helper, with a lambda that
 * fills in what the class adds. The call actions share one path: update calls the virtual execute,
 * which subclasses override to pass different arguments, while the base class keeps the retained
 * selector target and the script handler.
 */
#include "engine/actions/SGActionInstant.h"

#include <cctype>
#include <typeinfo>

#include "engine/actions/SGActionCopy.h"
#include "engine/base/SGScriptSupport.h"
#include "engine/scene/SGNode.h"
#include "engine/sprites/SGSprite.h"

namespace sg {

namespace {

// Gives the creator's reference to the autorelease pool, so the object survives the next drain of
// the pool only if someone has retained it by then.
template <class T> T* autoreleased(T* object)
{
    object->autorelease();
    return object;
}

// The result can be null, so every user tests it before making a call.
SGScriptEngineProtocol* scriptEngine()
{
    return SGScriptEngineManager::sharedManager()->getScriptEngine();
}

// Case-folded FNV-style hash of a type name; the call classes share the one of SGCallFunc.
int64_t callFuncTypeHash()
{
    // A static local is initialised on the first call only, so the name is walked once per
    // process. The text of a type name is up to the compiler, so the value must not be stored or
    // compared between builds.
    static const int64_t hash = [] {
        uint32_t h = 0;
        for (const char* c = typeid(SGCallFunc).name(); *c; ++c) {
            // Unsigned 32-bit arithmetic wraps on overflow. As h starts at 0, the first product is
            // 0 and the hash after one character is just its upper-case code: 'a' gives 65.
            h *= 16777619u;
            // The inner cast is needed because toupper is undefined for negative values other than
            // EOF, and plain char may be signed.
            h ^= static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(*c)));
        }
        return static_cast<int64_t>(h);
    }();
    return hash;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// SGShow, SGHide, SGToggleVisibility

SGShow* SGShow::create()
{
    return autoreleased(new SGShow());
}

SGObject* SGShow::copyWithZone(SGZone* zone)
{
    // The class adds no fields, so the lambda has nothing to carry over.
    return sgCopyActionWithZone<SGShow, SGActionInstant>(this, zone, [](SGShow*) {});
}

void SGShow::update(float /*time*/)
{
    // Sets a fixed state instead of flipping it, so running the action twice ends the same as
    // running it once.
    m_pTarget->setVisible(true);
}

SGFiniteTimeAction* SGShow::reverse()
{
    // The reverse does not look at the earlier state: played after a show on a node that was
    // already visible, it still hides the node.
    return SGHide::create();
}

SGHide* SGHide::create()
{
    return autoreleased(new SGHide());
}

SGObject* SGHide::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGHide, SGActionInstant>(this, zone, [](SGHide*) {});
}

void SGHide::update(float /*time*/)
{
    m_pTarget->setVisible(false);
}

SGFiniteTimeAction* SGHide::reverse()
{
    return SGShow::create();
}

SGToggleVisibility* SGToggleVisibility::create()
{
    return autoreleased(new SGToggleVisibility());
}

SGObject* SGToggleVisibility::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGToggleVisibility, SGActionInstant>(this, zone,
                                                                     [](SGToggleVisibility*) {});
}

void SGToggleVisibility::update(float /*time*/)
{
    // Depends on the current state, so two updates cancel out. Whatever drives this action must
    // update it just once per run.
    m_pTarget->setVisible(!m_pTarget->isVisible());
}

// ---------------------------------------------------------------------------------------------
// SGRemoveSelf

SGRemoveSelf* SGRemoveSelf::create(bool cleanup)
{
    SGRemoveSelf* action = new SGRemoveSelf();
    action->init(cleanup);
    return autoreleased(action);
}

bool SGRemoveSelf::init(bool cleanup)
{
    m_bIsNeedCleanUp = cleanup;
    return true;
}

SGObject* SGRemoveSelf::copyWithZone(SGZone* zone)
{
    // Inside the lambda, this is still the source action, so the flag is read from the source and
    // stored in the copy.
    return sgCopyActionWithZone<SGRemoveSelf, SGActionInstant>(
        this, zone, [this](SGRemoveSelf* copy) { copy->init(m_bIsNeedCleanUp); });
}

void SGRemoveSelf::update(float /*time*/)
{
    // Cleanup stops the node's actions during this call, so code added after it must not count on
    // m_pTarget.
    m_pTarget->removeFromParentAndCleanup(m_bIsNeedCleanUp);
}

SGFiniteTimeAction* SGRemoveSelf::reverse()
{
    // A removal cannot be undone from here, since the old parent is not kept. The reverse is a
    // second removal with the same flag.
    return create(m_bIsNeedCleanUp);
}

// ---------------------------------------------------------------------------------------------
// SGFlipX, SGFlipY

SGFlipX* SGFlipX::create(bool flipX)
{
    SGFlipX* action = new SGFlipX();
    action->initWithFlipX(flipX);
    return autoreleased(action);
}

bool SGFlipX::initWithFlipX(bool flipX)
{
    m_bFlipX = flipX;
    return true;
}

SGObject* SGFlipX::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGFlipX, SGActionInstant>(
        this, zone, [this](SGFlipX* copy) { copy->initWithFlipX(m_bFlipX); });
}

void SGFlipX::update(float /*time*/)
{
    // The target is held as a plain node, hence the run-time cast. A null target also gives null
    // here and is skipped.
    if (SGSprite* sprite = dynamic_cast<SGSprite*>(m_pTarget)) {
        sprite->setFlipX(m_bFlipX);
    }
}

SGFiniteTimeAction* SGFlipX::reverse()
{
    // Inverts the requested flag rather than restoring the sprite's earlier state: the reverse of
    // a flip to true sets false, even on a sprite that was mirrored beforehand.
    return create(!m_bFlipX);
}

SGFlipY* SGFlipY::create(bool flipY)
{
    SGFlipY* action = new SGFlipY();
    action->initWithFlipY(flipY);
    return autoreleased(action);
}

bool SGFlipY::initWithFlipY(bool flipY)
{
    m_bFlipY = flipY;
    return true;
}

SGObject* SGFlipY::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGFlipY, SGActionInstant>(
        this, zone, [this](SGFlipY* copy) { copy->initWithFlipY(m_bFlipY); });
}

void SGFlipY::update(float /*time*/)
{
    if (SGSprite* sprite = dynamic_cast<SGSprite*>(m_pTarget)) {
        sprite->setFlipY(m_bFlipY);
    }
}

SGFiniteTimeAction* SGFlipY::reverse()
{
    // As with the horizontal flip, the new action is built from the stored flag and not from the
    // sprite.
    return create(!m_bFlipY);
}

// ---------------------------------------------------------------------------------------------
// SGPlace

SGPlace* SGPlace::create(const SGPoint& position)
{
    SGPlace* action = new SGPlace();
    action->initWithPosition(position);
    return autoreleased(action);
}

bool SGPlace::initWithPosition(const SGPoint& position)
{
    m_tPosition = position;
    return true;
}

SGObject* SGPlace::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGPlace, SGActionInstant>(
        this, zone, [this](SGPlace* copy) { copy->initWithPosition(m_tPosition); });
}

void SGPlace::update(float /*time*/)
{
    // Overwrites the position without remembering the old one, so nothing is kept from which a
    // reverse could be built.
    m_pTarget->setPosition(m_tPosition);
}

// ---------------------------------------------------------------------------------------------
// SGCallFunc

SGCallFunc::~SGCallFunc()
{
    // copyWithZone asks the engine for a separate handler for each copy, so an action gives back
    // just the one it holds.
    if (m_nScriptHandler) {
        if (SGScriptEngineProtocol* engine = scriptEngine()) {
            engine->removeScriptHandler(m_nScriptHandler);
        }
    }
    SG_SAFE_RELEASE(m_pSelectorTarget);
}

SGCallFunc* SGCallFunc::create(SGObject* selectorTarget, SEL_SGCallFunc selector)
{
    SGCallFunc* action = new SGCallFunc();
    if (!action->initWithTarget(selectorTarget)) {
        // The creator holds the sole reference at this point, so release frees the object at once.
        action->release();
        return nullptr;
    }
    action->m_pCallFunc = selector;
    return autoreleased(action);
}

SGCallFunc* SGCallFunc::create(int handler)
{
    SGCallFunc* action = new SGCallFunc();
    // No selector target or member function is set, so execute takes only its script branch. The
    // action takes the handler over and removes it in its destructor.
    action->m_nScriptHandler = handler;
    return autoreleased(action);
}

bool SGCallFunc::initWithTarget(SGObject* selectorTarget)
{
    setTargetCallback(selectorTarget);
    return true;
}

void SGCallFunc::setTargetCallback(SGObject* selectorTarget)
{
    if (selectorTarget == m_pSelectorTarget) {
        return;
    }
    // Retaining first matters when the old target holds the last reference to the new one:
    // releasing it first could free both. Null is accepted and leaves the action without a target.
    SG_SAFE_RETAIN(selectorTarget);
    SG_SAFE_RELEASE(m_pSelectorTarget);
    m_pSelectorTarget = selectorTarget;
}

SGObject* SGCallFunc::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGCallFunc, SGActionInstant>(this, zone, [this](SGCallFunc* copy) {
        // The copy shares the selector target and adds its own retain; the target object is not
        // duplicated.
        copy->initWithTarget(m_pSelectorTarget);
        copy->m_pCallFunc = m_pCallFunc;
        // A handler is removed by the action that holds it, so the copy needs one of its own. With
        // no engine it keeps its default of 0 and makes no script call.
        if (m_nScriptHandler > 0) {
            if (SGScriptEngineProtocol* engine = scriptEngine()) {
                copy->m_nScriptHandler = engine->reallocateScriptHandler(m_nScriptHandler);
            }
        }
    });
}

void SGCallFunc::update(float /*time*/)
{
    // Subclasses change the call by overriding execute, so this one update serves all of them.
    execute();
}

void SGCallFunc::execute()
{
    SGObject* target = m_pSelectorTarget;
    SEL_SGCallFunc selector = m_pCallFunc;
    // The direct call and the script call are independent: an action that has both makes both, the
    // direct one first.
    if (selector && target) {
        (target->*selector)();
    }
    if (m_nScriptHandler) {
        if (SGScriptEngineProtocol* engine = scriptEngine()) {
            // A plain call has no node to report, so null goes in its place; SGCallFuncN passes
            // its target here.
            engine->executeCallFuncActionEvent(this, nullptr);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// SGCallFuncN

SGCallFuncN* SGCallFuncN::create(SGObject* selectorTarget, SEL_SGCallFuncN selector)
{
    SGCallFuncN* action = new SGCallFuncN();
    if (!action->initWithTarget(selectorTarget, selector)) {
        action->release();
        return nullptr;
    }
    return autoreleased(action);
}

SGCallFuncN* SGCallFuncN::create(int handler)
{
    SGCallFuncN* action = new SGCallFuncN();
    action->m_nScriptHandler = handler;
    return autoreleased(action);
}

int64_t SGCallFuncN::getClassTypeInfo()
{
    // SGCallFuncO returns the same value, so the tag marks a call action but cannot tell the
    // variants apart.
    return callFuncTypeHash();
}

bool SGCallFuncN::initWithTarget(SGObject* selectorTarget, SEL_SGCallFuncN selector)
{
    SGCallFunc::initWithTarget(selectorTarget);
    m_pCallFuncN = selector;
    return true;
}

SGObject* SGCallFuncN::copyWithZone(SGZone* zone)
{
    // Only the target and this class's selector are set here; the script handler and the plain
    // selector are left to SGCallFunc, named as the base.
    return sgCopyActionWithZone<SGCallFuncN, SGCallFunc>(this, zone, [this](SGCallFuncN* copy) {
        copy->initWithTarget(m_pSelectorTarget, m_pCallFuncN);
    });
}

void SGCallFuncN::execute()
{
    SGObject* target = m_pSelectorTarget;
    // The inherited m_pCallFunc is not called from this override; m_pCallFuncN takes its place.
    SEL_SGCallFuncN selector = m_pCallFuncN;
    SGNode* node = m_pTarget;
    if (selector && target) {
        (target->*selector)(node);
    }
    if (m_nScriptHandler) {
        if (SGScriptEngineProtocol* engine = scriptEngine()) {
            engine->executeCallFuncActionEvent(this, m_pTarget);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// SGCallFuncND

SGCallFuncND* SGCallFuncND::create(SGObject* selectorTarget, SEL_SGCallFuncND selector, void* data)
{
    SGCallFuncND* action = new SGCallFuncND();
    if (!action->initWithTarget(selectorTarget, selector, data)) {
        action->release();
        return nullptr;
    }
    return autoreleased(action);
}

bool SGCallFuncND::initWithTarget(SGObject* selectorTarget, SEL_SGCallFuncND selector, void* data)
{
    SGCallFunc::initWithTarget(selectorTarget);
    m_pCallFuncND = selector;
    // Stored as a bare pointer and shared with copies, so the data must stay valid for as long as
    // this action or a copy of it can run.
    m_pData = data;
    return true;
}

SGObject* SGCallFuncND::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGCallFuncND, SGCallFunc>(this, zone, [this](SGCallFuncND* copy) {
        copy->initWithTarget(m_pSelectorTarget, m_pCallFuncND, m_pData);
    });
}

void SGCallFuncND::execute()
{
    SGObject* target = m_pSelectorTarget;
    SEL_SGCallFuncND selector = m_pCallFuncND;
    if (selector && target) {
        (target->*selector)(m_pTarget, m_pData);
    }
}

// ---------------------------------------------------------------------------------------------
// SGCallFuncO

SGCallFuncO::~SGCallFuncO()
{
    // Releases only what this class adds; the base destructor then deals with the handler and the
    // selector target.
    SG_SAFE_RELEASE(m_pObject);
}

SGCallFuncO* SGCallFuncO::create(SGObject* selectorTarget, SEL_SGCallFuncO selector,
                                 SGObject* object)
{
    SGCallFuncO* action = new SGCallFuncO();
    if (!action->initWithTarget(selectorTarget, selector, object)) {
        action->release();
        return nullptr;
    }
    return autoreleased(action);
}

int64_t SGCallFuncO::getClassTypeInfo()
{
    return callFuncTypeHash();
}

bool SGCallFuncO::initWithTarget(SGObject* selectorTarget, SEL_SGCallFuncO selector,
                                 SGObject* object)
{
    SGCallFunc::initWithTarget(selectorTarget);
    setObject(object);
    m_pCallFuncO = selector;
    return true;
}

void SGCallFuncO::setObject(SGObject* object)
{
    if (object == m_pObject) {
        return;
    }
    // The order is the same as in setTargetCallback: the new object must be held before the old
    // one is let go.
    SG_SAFE_RETAIN(object);
    SG_SAFE_RELEASE(m_pObject);
    m_pObject = object;
}

SGObject* SGCallFuncO::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGCallFuncO, SGCallFunc>(this, zone, [this](SGCallFuncO* copy) {
        // The copy passes the very same object to its callback, with a retain of its own.
        copy->initWithTarget(m_pSelectorTarget, m_pCallFuncO, m_pObject);
    });
}

void SGCallFuncO::execute()
{
    SGObject* target = m_pSelectorTarget;
    SEL_SGCallFuncO selector = m_pCallFuncO;
    // Only a missing selector or target prevents the call. A null m_pObject is passed on, so the
    // function called must cope with null if the action was given none.
    if (selector && target) {
        (target->*selector)(m_pObject);
    }
}

} // namespace sg
