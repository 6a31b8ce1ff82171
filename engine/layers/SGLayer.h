#pragma once

// A node that covers the window and takes input: touches, the keypad's back and menu keys and
// (on platforms that have one) the accelerometer. It joins the dispatchers only while it runs,
// between onEnter and onExit; enabling input on a layer that is not running only records it.
#include <cstdint>

#include "engine/base/SGTypes.h"
#include "engine/scene/SGAccelerometerDelegate.h"
#include "engine/scene/SGKeypadDelegate.h"
#include "engine/scene/SGNode.h"
#include "engine/scene/SGNodeRGBA.h"
#include "engine/scene/SGTouchDelegateProtocol.h"

namespace sg {

class SGScriptHandlerEntry;
class SGTouchScriptHandlerEntry;

// How a layer takes touches.
enum {
    // Every touch of a phase at once, as a standard receiver.
    kSGTouchesAllAtOnce = 0,
    // One touch at a time, as a targeted receiver that swallows what it claims.
    kSGTouchesOneByOne = 1,
};

class SGLayer : public SGNode,
                public SGTouchDelegate,
                public SGAccelerometerDelegate,
                public SGKeypadDelegate
{
public:
    SGLayer();
    ~SGLayer() override;

    static SGLayer* create();
    // Window-sized; clears the touch flag without touching a registration.
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Without a script binding a layer claims every touch it is offered and ignores the rest.
    bool sgTouchBegan(SGTouch* touch, SGEvent* event) override;
    void sgTouchMoved(SGTouch* touch, SGEvent* event) override;
    void sgTouchEnded(SGTouch* touch, SGEvent* event) override;
    void sgTouchCancelled(SGTouch* touch, SGEvent* event) override;
    void sgTouchesBegan(SGSet* touches, SGEvent* event) override;
    void sgTouchesMoved(SGSet* touches, SGEvent* event) override;
    void sgTouchesEnded(SGSet* touches, SGEvent* event) override;
    void sgTouchesCancelled(SGSet* touches, SGEvent* event) override;
    void didAccelerate(SGAcceleration* acceleration) override;

    // Registers with the director's touch dispatcher as the touch mode (or a script touch
    // handler) says.
    virtual void registerWithTouchDispatcher();
    virtual void registerScriptTouchHandler(int handler, bool isMultiTouches = false,
                                            int priority = 0, bool swallowsTouches = false);
    virtual void unregisterScriptTouchHandler();

    virtual bool isTouchEnabled() { return m_bTouchEnabled; }
    virtual void setTouchEnabled(bool enabled);
    // Changing either re-registers a running, touch-enabled layer at once.
    virtual void setTouchMode(int mode);
    virtual int getTouchMode() { return m_eTouchMode; }
    // Only the one-at-a-time mode registers with it.
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() { return m_nTouchPriority; }

    // Recorded only: this platform's accelerometer takes no receivers.
    virtual bool isAccelerometerEnabled() { return m_bAccelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    virtual void setAccelerometerInterval(double interval);

    virtual bool isKeypadEnabled() { return m_bKeypadEnabled; }
    virtual void setKeypadEnabled(bool enabled);
    void keyBackClicked() override;
    void keyMenuClicked() override;

    void registerScriptKeypadHandler(int handler);
    void unregisterScriptKeypadHandler();
    void registerScriptAccelerometerHandler(int handler);
    void unregisterScriptAccelerometerHandler();

    SGTouchScriptHandlerEntry* getScriptTouchHandlerEntry() { return m_pScriptTouchHandlerEntry; }
    SGScriptHandlerEntry* getScriptKeypadHandlerEntry() { return m_pScriptKeypadHandlerEntry; }
    SGScriptHandlerEntry* getScriptAccelerateHandlerEntry()
    {
        return m_pScriptAccelerateHandlerEntry;
    }

protected:
    bool m_bTouchEnabled = false;
    bool m_bAccelerometerEnabled = false;
    bool m_bKeypadEnabled = false;

private:
    int executeScriptTouchHandler(int eventType, SGTouch* touch);
    int executeScriptTouchesHandler(int eventType, SGSet* touches);

    SGTouchScriptHandlerEntry* m_pScriptTouchHandlerEntry = nullptr;
    SGScriptHandlerEntry* m_pScriptKeypadHandlerEntry = nullptr;
    SGScriptHandlerEntry* m_pScriptAccelerateHandlerEntry = nullptr;
    int m_nTouchPriority = 0;
    int m_eTouchMode = kSGTouchesAllAtOnce;
};

// A layer with a colour and an opacity that cascade to its children as a coloured node's do.
class SGLayerRGBA : public SGRGBAState<SGLayer>
{
public:
    SGLayerRGBA();
    ~SGLayerRGBA() override;

    static SGLayerRGBA* create();
    // Opaque white, no cascading.
    bool init() override;
};

} // namespace sg
