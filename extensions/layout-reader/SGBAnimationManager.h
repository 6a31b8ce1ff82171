#pragma once

// Plays the timelines of one loaded layout: turns keyframes into actions, puts back the
// values other timelines changed, runs callback and sound keyframes, and chains timelines.
#include <string>
#include <vector>

#include "engine/actions/SGActionInstant.h"
#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"
#include "engine/base/SGRef.h"
#include "extensions/layout-reader/SGBLayoutRules.h"

namespace sg {

class SGAction;
class SGActionInterval;
class SGArray;
class SGCallFunc;
class SGDictionary;
class SGNode;

namespace extension {

class SGBKeyframe;
class SGBSequence;
class SGBSequenceProperty;

class SGBAnimationManagerDelegate
{
public:
    virtual ~SGBAnimationManagerDelegate() {}
    virtual void completedAnimationSequenceNamed(const char* name) = 0;
};

class SGBAnimationManager : public SGObject
{
public:
    SGBAnimationManager();
    ~SGBAnimationManager() override;
    virtual bool init();

    SGArray* getSequences() const { return m_pSequences; }
    void setSequences(SGArray* sequences);
    int getAutoPlaySequenceId() const { return m_nAutoPlaySequenceId; }
    void setAutoPlaySequenceId(int id) { m_nAutoPlaySequenceId = id; }
    SGNode* getRootNode() const { return m_pRootNode; }
    void setRootNode(SGNode* node) { m_pRootNode = node; }
    const SGSize& getRootContainerSize() const { return m_rootContainerSize; }
    void setRootContainerSize(const SGSize& size) { m_rootContainerSize = size; }
    // The node's content size, or the root container size for no node.
    SGSize getContainerSize(SGNode* node) const;

    SGBAnimationManagerDelegate* getDelegate() const { return m_pDelegate; }
    void setDelegate(SGBAnimationManagerDelegate* delegate);
    // Null when no timeline runs.
    const char* getRunningSequenceName() const;
    const std::string& getLastCompletedSequenceName() const { return m_lastCompletedSequenceName; }

    // timelines: timeline id (integer keys) -> dictionary of property name -> property.
    void addNode(SGNode* node, SGDictionary* timelines);
    void setBaseValue(SGObject* value, SGNode* node, const char* propName);
    SGObject* getBaseValue(SGNode* node, const char* propName) const;
    void moveAnimationsFromNode(SGNode* fromNode, SGNode* toNode);
    // The layout's container-relative positions and sizes (see relayoutNodeGraph).
    SGBLayoutRules& getLayoutRules() { return m_layoutRules; }
    const SGBLayoutRules& getLayoutRules() const { return m_layoutRules; }
    // The node's timeline table (null when the node is not animated).
    SGDictionary* getNodeSequences(SGNode* node) const;

    int getSequenceId(const char* sequenceName) const;
    SGBSequence* getSequence(int sequenceId) const;

    // A timeline the layout does not define is refused with a log line.
    void runAnimationsForSequenceIdTweenDuration(int sequenceId, float tweenDuration);
    void runAnimationsForSequenceNamedTweenDuration(const char* name, float tweenDuration);
    void runAnimationsForSequenceNamed(const char* name);
    void runAnimations(const char* name, float tweenDuration);
    void runAnimations(const char* name);
    void runAnimations(int sequenceId, float tweenDuration);

    void setAnimationCompletedCallback(SGObject* target, SEL_SGCallFunc callback);
    void setCallFunc(SGCallFunc* callFunc, const std::string& callbackNamed);

    // Bindings of script-controlled layouts.
    void setDocumentControllerName(const std::string& name) { m_documentControllerName = name; }
    const std::string& getDocumentControllerName() const { return m_documentControllerName; }
    void addDocumentCallbackNode(SGNode* node);
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackControlEvents(int controlEvents);
    void addDocumentOutletNode(SGNode* node);
    void addDocumentOutletName(const std::string& name);
    SGArray* getDocumentCallbackNames() const { return m_pDocumentCallbackNames; }
    // The nodes belong to this manager's own document, which holds the manager: they are
    // listed without being retained, and each call answers a new autoreleased array.
    SGArray* getDocumentCallbackNodes() const;
    SGArray* getDocumentCallbackControlEvents() const { return m_pDocumentCallbackControlEvents; }
    SGArray* getDocumentOutletNames() const { return m_pDocumentOutletNames; }
    SGArray* getDocumentOutletNodes() const;
    SGArray* getKeyframeCallbacks() const { return m_pKeyframeCallbacks; }

    // Written by the reader straight from the file and the read.
    bool _scriptControlled = false;
    SGObject* _owner = nullptr;

private:
    void sequenceCompleted();
    void setFirstFrame(SGNode* node, SGBSequenceProperty* property, float tweenDuration);
    void setAnimatedProperty(const char* propName, SGNode* node, SGObject* value,
                             float tweenDuration);
    void runAction(SGNode* node, SGBSequenceProperty* property, float tweenDuration);
    SGActionInterval* getAction(SGBKeyframe* startKeyframe, SGBKeyframe* endKeyframe,
                                const char* propName, SGNode* node);
    SGActionInterval* getEaseAction(SGActionInterval* action, int easingType, float easingOpt);
    SGAction* actionForCallbackChannel(SGBSequenceProperty* channel);
    SGAction* actionForSoundChannel(SGBSequenceProperty* channel);
    // The position or scale type kept in the node's base value; -1 when there is none.
    int baseValueType(SGNode* node, const char* propName) const;

    SGRef<SGArray> m_pSequences;
    SGRef<SGDictionary> m_pNodeSequences;
    SGRef<SGDictionary> m_pBaseValues;
    int m_nAutoPlaySequenceId = 0;
    SGNode* m_pRootNode = nullptr;
    SGSize m_rootContainerSize;
    SGBLayoutRules m_layoutRules;
    SGBAnimationManagerDelegate* m_pDelegate = nullptr;
    // The delegate's object side, which the manager keeps while it is the delegate.
    SGRef<SGObject> m_delegateObject;
    SGBSequence* m_pRunningSequence = nullptr;
    SGRef<SGArray> m_pDocumentOutletNames;
    std::vector<SGNode*> m_documentOutletNodes;
    SGRef<SGArray> m_pDocumentCallbackNames;
    std::vector<SGNode*> m_documentCallbackNodes;
    SGRef<SGArray> m_pDocumentCallbackControlEvents;
    SGRef<SGArray> m_pKeyframeCallbacks;
    SGRef<SGDictionary> m_pKeyframeCallFuncs;
    std::string m_documentControllerName;
    std::string m_lastCompletedSequenceName;
    SEL_SGCallFunc m_animationCompleteCallbackFunc = nullptr;
    SGRef<SGObject> m_pAnimationCompleteCallbackTarget;
};

} // namespace extension
} // namespace sg
