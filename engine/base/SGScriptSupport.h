#pragma once

#include "engine/base/SGObject.h"

namespace sg {

class SGCallFunc;
class SGLayer;
class SGMenuItem;
class SGNode;
class SGSet;
class SGTimer;
class SGTouch;
struct SGAcceleration;

// Script types an engine may report.
enum {
    kScriptTypeNone = 0,
    // An engine of this type keeps a script object for every engine object.
    kScriptTypeAllObjects = 2,
};

// Node lifecycle events handed to a script engine.
enum {
    kNodeOnEnter = 0,
    kNodeOnExit = 1,
    kNodeOnEnterTransitionDidFinish = 2,
    kNodeOnExitTransitionDidStart = 3,
    kNodeOnCleanup = 4,
};

// What an optional script binding implements. No engine is installed in this program, so
// every hook that would call one does nothing; the defaults let a binding override only
// what it needs.
class SGScriptEngineProtocol
{
public:
    virtual ~SGScriptEngineProtocol() {}
    virtual int getScriptType() { return kScriptTypeNone; }
    virtual void removeScriptObjectBySGObject(SGObject*) {}
    virtual void removeScriptHandler(int) {}
    virtual int executeNodeEvent(SGNode*, int) { return 0; }
    virtual int executeSchedule(int, float, SGNode* = nullptr) { return 0; }
    // A call action reached its call; the node is null for calls without one.
    virtual int executeCallFuncActionEvent(SGCallFunc*, SGObject* = nullptr) { return 0; }
    // A handler for a copied call action; 0 when none.
    virtual int reallocateScriptHandler(int) { return 0; }
    // Layer input; the event kinds are the touch phases and the keypad message codes.
    virtual int executeLayerTouchEvent(SGLayer*, int, SGTouch*) { return 0; }
    virtual int executeLayerTouchesEvent(SGLayer*, int, SGSet*) { return 0; }
    virtual int executeAccelerometerEvent(SGLayer*, SGAcceleration*) { return 0; }
    virtual int executeLayerKeypadEvent(SGLayer*, int) { return 0; }
    // A menu item was activated.
    virtual int executeMenuItemEvent(SGMenuItem*) { return 0; }
    virtual bool handleAssert(const char*) { return false; }
};

// Owns the installed script engine, if any.
class SGScriptEngineManager
{
public:
    ~SGScriptEngineManager();

    static SGScriptEngineManager* sharedManager();
    static void purgeSharedManager();

    SGScriptEngineProtocol* getScriptEngine() { return m_pScriptEngine; }
    // Takes ownership; deletes the engine installed before.
    void setScriptEngine(SGScriptEngineProtocol* scriptEngine);
    void removeScriptEngine();

private:
    SGScriptEngineManager() : m_pScriptEngine(nullptr) {}
    SGScriptEngineProtocol* m_pScriptEngine;
};

// False when no engine is installed; otherwise the engine decides.
bool sg_assert_script_compatible(const char* msg);

// A script handle with a process-wide entry id.
class SGScriptHandlerEntry : public SGObject
{
public:
    static SGScriptHandlerEntry* create(int handler);
    ~SGScriptHandlerEntry() override;

    int getHandler() const { return m_nHandler; }
    int getEntryId() const { return m_nEntryId; }

protected:
    explicit SGScriptHandlerEntry(int handler);

    int m_nHandler;
    int m_nEntryId;
};

// A scheduler entry for a script function; holds its own timer.
class SGSchedulerScriptHandlerEntry : public SGScriptHandlerEntry
{
public:
    static SGSchedulerScriptHandlerEntry* create(int handler, float interval, bool paused);
    ~SGSchedulerScriptHandlerEntry() override;

    bool init(float interval, bool paused);

    SGTimer* getTimer() { return m_pTimer; }
    bool isPaused() const { return m_bPaused; }
    void markedForDeletion() { m_bMarkedForDeletion = true; }
    bool isMarkedForDeletion() const { return m_bMarkedForDeletion; }

private:
    explicit SGSchedulerScriptHandlerEntry(int handler);

    SGTimer* m_pTimer;
    bool m_bPaused;
    bool m_bMarkedForDeletion;
};

// A layer's script touch handler and its registration settings.
class SGTouchScriptHandlerEntry : public SGScriptHandlerEntry
{
public:
    static SGTouchScriptHandlerEntry* create(int handler, bool isMultiTouches, int priority,
                                             bool swallowsTouches);
    ~SGTouchScriptHandlerEntry() override;

    bool init(bool isMultiTouches, int priority, bool swallowsTouches);

    bool isMultiTouches() const { return m_bIsMultiTouches; }
    int getPriority() const { return m_nPriority; }
    bool getSwallowsTouches() const { return m_bSwallowsTouches; }

private:
    explicit SGTouchScriptHandlerEntry(int handler);

    bool m_bIsMultiTouches;
    int m_nPriority;
    bool m_bSwallowsTouches;
};

} // namespace sg
