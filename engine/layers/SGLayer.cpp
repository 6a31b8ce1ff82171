/*
 * Connects a node to touch, keypad and accelerometer input and passes that input to the script
 * engine when the layer is bound to a script. The enable flags are the lasting record of what the
 * layer wants; onEnter and onExit turn them into dispatcher registrations, and the touch and
 * keypad setters do so at once on a running layer. Script entries are reference-counted and held
 * until they are replaced, unregistered or the layer is destroyed.
 */
#include "engine/layers/SGLayer.h"

#include "engine/scene/SGDirector.h"
#include "engine/scene/SGKeypadDispatcher.h"
#include "engine/base/SGScriptSupport.h"
#include "engine/scene/SGTouchDispatcher.h"

namespace sg {

namespace {

SGScriptEngineProtocol* scriptEngine()
{
    return SGScriptEngineManager::sharedManager()->getScriptEngine();
}

template <typename Entry> void replaceEntry(Entry*& slot, Entry* entry)
{
    // Retaining first matters when entry and slot are the same object: releasing first could
    // destroy it before it is stored again. The slot ends up holding its own reference, which the
    // unregister methods or the destructor give back.
    SG_SAFE_RETAIN(entry);
    SG_SAFE_RELEASE(slot);
    slot = entry;
}

} // namespace

SGLayer::SGLayer()
{
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(SGPoint(0.5f, 0.5f));
}

SGLayer::~SGLayer()
{
    SG_SAFE_RELEASE(m_pScriptTouchHandlerEntry);
    SG_SAFE_RELEASE(m_pScriptKeypadHandlerEntry);
    SG_SAFE_RELEASE(m_pScriptAccelerateHandlerEntry);
}

SGLayer* SGLayer::create()
{
    SGLayer* layer = new SGLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool SGLayer::init()
{
    SGDirector* director = SGDirector::sharedDirector();
    if (!director)
        return false;
    setContentSize(director->getWinSize());
    m_bTouchEnabled = false;
    return true;
}

void SGLayer::registerWithTouchDispatcher()
{
    SGTouchDispatcher* dispatcher = SGDirector::sharedDirector()->getTouchDispatcher();
    if (!dispatcher)
        return;
    // A script entry outranks the touch mode and priority set on the layer: its own multi-touch
    // flag, priority and swallow flag decide. The standard receiver is added with 0 in both
    // branches, so m_nTouchPriority counts only for a targeted layer without an entry.
    if (m_pScriptTouchHandlerEntry) {
        if (m_pScriptTouchHandlerEntry->isMultiTouches())
            dispatcher->addStandardDelegate(this, 0);
        else
            dispatcher->addTargetedDelegate(this, m_pScriptTouchHandlerEntry->getPriority(),
                                            m_pScriptTouchHandlerEntry->getSwallowsTouches());
    } else if (m_eTouchMode == kSGTouchesAllAtOnce) {
        dispatcher->addStandardDelegate(this, 0);
    } else {
        dispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
    }
}

// Only stores the entry; the dispatcher is not told. A layer already registered keeps its present
// kind and priority until it registers again, through onEnter, setTouchEnabled or a change of mode
// or priority.
void SGLayer::registerScriptTouchHandler(int handler, bool isMultiTouches, int priority,
                                         bool swallowsTouches)
{
    unregisterScriptTouchHandler();
    replaceEntry(
        m_pScriptTouchHandlerEntry,
        SGTouchScriptHandlerEntry::create(handler, isMultiTouches, priority, swallowsTouches));
}

void SGLayer::unregisterScriptTouchHandler()
{
    SG_SAFE_RELEASE(m_pScriptTouchHandlerEntry);
    // The null matters: registerWithTouchDispatcher picks its branch by this pointer, and the
    // destructor would otherwise release the entry a second time.
    m_pScriptTouchHandlerEntry = nullptr;
}

void SGLayer::registerScriptKeypadHandler(int handler)
{
    replaceEntry(m_pScriptKeypadHandlerEntry, SGScriptHandlerEntry::create(handler));
}

void SGLayer::unregisterScriptKeypadHandler()
{
    SG_SAFE_RELEASE(m_pScriptKeypadHandlerEntry);
    m_pScriptKeypadHandlerEntry = nullptr;
}

void SGLayer::registerScriptAccelerometerHandler(int handler)
{
    replaceEntry(m_pScriptAccelerateHandlerEntry, SGScriptHandlerEntry::create(handler));
}

void SGLayer::unregisterScriptAccelerometerHandler()
{
    SG_SAFE_RELEASE(m_pScriptAccelerateHandlerEntry);
    m_pScriptAccelerateHandlerEntry = nullptr;
}

void SGLayer::setTouchEnabled(bool enabled)
{
    // An unchanged value stops here, so a running layer is not added to the dispatcher twice.
    // Otherwise the flag is stored before the running check, because onEnter reads it to register
    // a layer that was enabled early.
    if (m_bTouchEnabled == enabled)
        return;
    m_bTouchEnabled = enabled;
    if (!m_bRunning)
        return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else if (SGTouchDispatcher* dispatcher = SGDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->removeDelegate(this);
    }
}

void SGLayer::setTouchMode(int mode)
{
    if (m_eTouchMode == mode)
        return;
    m_eTouchMode = mode;
    if (m_bTouchEnabled) {
        // The new mode must be stored before this off-and-on, since registerWithTouchDispatcher
        // reads it. A single setTouchEnabled(true) would return early on the unchanged flag. On a
        // layer that is not running, the pair only flips the flag and restores it.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void SGLayer::setTouchPriority(int priority)
{
    if (m_nTouchPriority == priority)
        return;
    m_nTouchPriority = priority;
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void SGLayer::setAccelerometerEnabled(bool enabled)
{
    m_bAccelerometerEnabled = enabled;
}

void SGLayer::setAccelerometerInterval(double interval)
{
    (void)interval;
}

void SGLayer::setKeypadEnabled(bool enabled)
{
    if (m_bKeypadEnabled == enabled)
        return;
    m_bKeypadEnabled = enabled;
    if (!m_bRunning)
        return;
    if (SGKeypadDispatcher* dispatcher = SGDirector::sharedDirector()->getKeypadDispatcher()) {
        if (enabled)
            dispatcher->addDelegate(this);
        else
            dispatcher->removeDelegate(this);
    }
}

void SGLayer::onEnter()
{
    SGDirector* director = SGDirector::sharedDirector();
    // Calls the registration directly because setTouchEnabled(true) would see the flag already set
    // and do nothing.
    if (m_bTouchEnabled)
        registerWithTouchDispatcher();
    SGNode::onEnter();
    if (m_bKeypadEnabled && director->getKeypadDispatcher())
        director->getKeypadDispatcher()->addDelegate(this);
}

void SGLayer::onEnterTransitionDidFinish()
{
    SGNode::onEnterTransitionDidFinish();
}

void SGLayer::onExit()
{
    SGDirector* director = SGDirector::sharedDirector();
    // The flags stay set, so the next onEnter registers the layer again; going through the setters
    // here would lose that record.
    if (m_bTouchEnabled && director->getTouchDispatcher())
        director->getTouchDispatcher()->removeDelegate(this);
    if (m_bKeypadEnabled && director->getKeypadDispatcher())
        director->getKeypadDispatcher()->removeDelegate(this);
    SGNode::onExit();
}

int SGLayer::executeScriptTouchHandler(int eventType, SGTouch* touch)
{
    SGScriptEngineProtocol* engine = scriptEngine();
    // With no engine the result is 0, which sgTouchBegan turns into false, so a script-bound layer
    // then claims no touch.
    return engine ? engine->executeLayerTouchEvent(this, eventType, touch) : 0;
}

int SGLayer::executeScriptTouchesHandler(int eventType, SGSet* touches)
{
    SGScriptEngineProtocol* engine = scriptEngine();
    return engine ? engine->executeLayerTouchesEvent(this, eventType, touches) : 0;
}

bool SGLayer::sgTouchBegan(SGTouch* touch, SGEvent* event)
{
    (void)event;
    if (m_eScriptType != kScriptTypeNone)
        return executeScriptTouchHandler(SGTOUCHBEGAN, touch) != 0;
    return true;
}

void SGLayer::sgTouchMoved(SGTouch* touch, SGEvent* event)
{
    (void)event;
    if (m_eScriptType != kScriptTypeNone)
        executeScriptTouchHandler(SGTOUCHMOVED, touch);
}

void SGLayer::sgTouchEnded(SGTouch* touch, SGEvent* event)
{
    (void)event;
    if (m_eScriptType != kScriptTypeNone)
        executeScriptTouchHandler(SGTOUCHENDED, touch);
}

void SGLayer::sgTouchCancelled(SGTouch* touch, SGEvent* event)
{
    (void)event;
    if (m_eScriptType != kScriptTypeNone)
        executeScriptTouchHandler(SGTOUCHCANCELLED, touch);
}

void SGLayer::sgTouchesBegan(SGSet* touches, SGEvent* event)
{
    (void)event;
    if (m_eScriptType != kScriptTypeNone)
        executeScriptTouchesHandler(SGTOUCHBEGAN, touches);
}

void SGLayer::sgTouchesMoved(SGSet* touches, SGEvent* event)
{
    (void)event;
    if (m_eScriptType != kScriptTypeNone)
        executeScriptTouchesHandler(SGTOUCHMOVED, touches);
}

void SGLayer::sgTouchesEnded(SGSet* touches, SGEvent* event)
{
    (void)event;
    if (m_eScriptType != kScriptTypeNone)
        executeScriptTouchesHandler(SGTOUCHENDED, touches);
}

void SGLayer::sgTouchesCancelled(SGSet* touches, SGEvent* event)
{
    (void)event;
    if (m_eScriptType != kScriptTypeNone)
        executeScriptTouchesHandler(SGTOUCHCANCELLED, touches);
}

void SGLayer::didAccelerate(SGAcceleration* acceleration)
{
    if (m_eScriptType == kScriptTypeNone)
        return;
    if (SGScriptEngineProtocol* engine = scriptEngine())
        engine->executeAccelerometerEvent(this, acceleration);
}

void SGLayer::keyBackClicked()
{
    // The back key reaches the engine either through a registered keypad entry or, without one,
    // when the script type is kScriptTypeAllObjects; the menu key needs the entry.
    if (!m_pScriptKeypadHandlerEntry && m_eScriptType != kScriptTypeAllObjects)
        return;
    if (SGScriptEngineProtocol* engine = scriptEngine())
        engine->executeLayerKeypadEvent(this, kTypeBackClicked);
}

void SGLayer::keyMenuClicked()
{
    if (!m_pScriptKeypadHandlerEntry)
        return;
    if (SGScriptEngineProtocol* engine = scriptEngine())
        engine->executeLayerKeypadEvent(this, kTypeMenuClicked);
}

SGLayerRGBA::SGLayerRGBA() = default;

SGLayerRGBA::~SGLayerRGBA() = default;

SGLayerRGBA* SGLayerRGBA::create()
{
    return sgCreate<SGLayerRGBA>();
}

bool SGLayerRGBA::init()
{
    if (!SGLayer::init())
        return false;
    resetColorAndOpacity();
    return true;
}

} // namespace sg
