/*
 * Plays keyframed timelines by turning stored keyframes into engine actions. Two dictionaries
 * keyed by node address hold each node's animated properties per timeline id and its base values
 * per property name. Running a timeline stops the current actions, applies first frames, queues
 * the later segments, restores base values the timeline does not animate, and puts completion,
 * callback and sound actions on the root node. The completion action calls sequenceCompleted,
 * which tells the listeners and then starts the chained timeline. The root node and the sequences
 * must be set before a run, and the entries must be moved when one node replaces another.
 */
#include "extensions/layout-reader/SGBAnimationManager.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "engine/actions/SGActionEase.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/actions/SGAppearanceActions.h"
#include "engine/actions/SGMoveActions.h"
#include "engine/actions/SGTransformActions.h"
#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGInteger.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGString.h"
#include "engine/scene/SGNode.h"
#include "engine/scene/SGNodeRGBA.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "extensions/layout-reader/SGBActions.h"
#include "extensions/layout-reader/SGBInterfaces.h"
#include "extensions/layout-reader/SGBReader.h"
#include "extensions/layout-reader/SGBRelativePositioning.h"
#include "extensions/layout-reader/SGBSequence.h"
#include "extensions/layout-reader/SGBValue.h"

namespace sg {
namespace extension {

namespace {

// Typed views of keyframe and base values; false when the value is not of that kind, so a
// property never reads a value of the wrong kind.
bool asFloat(SGObject* value, float* out)
{
    // dynamic_cast turns a null value into null, so a missing value is refused in the same way as
    // one of the wrong kind.
    auto* v = dynamic_cast<SGBValue*>(value);
    if (!v || v->getType() != kSGBValueTypeFloat)
        return false;
    *out = v->getFloatValue();
    return true;
}

bool asByte(SGObject* value, unsigned char* out)
{
    auto* v = dynamic_cast<SGBValue*>(value);
    if (!v || v->getType() != kSGBValueTypeUnsignedChar)
        return false;
    *out = v->getByteValue();
    return true;
}

bool asBool(SGObject* value, bool* out)
{
    auto* v = dynamic_cast<SGBValue*>(value);
    if (!v || v->getType() != kSGBValueTypeBool)
        return false;
    *out = v->getBoolValue();
    return true;
}

// Entries after the second are ignored, which lets the same reader take base values that carry a
// type in third place. x may already be written when y fails, so the outputs count only when the
// result is true.
bool asPair(SGObject* value, float* x, float* y)
{
    auto* array = dynamic_cast<SGArray*>(value);
    return array && array->count() >= 2 && asFloat(array->objectAtIndex(0), x) &&
           asFloat(array->objectAtIndex(1), y);
}

bool asColor(SGObject* value, sgColor3B* out)
{
    auto* v = dynamic_cast<sgColor3BWapper*>(value);
    if (!v)
        return false;
    *out = v->getColor();
    return true;
}

// Gives null for a missing array, an index past the end or an entry that is not a string, so
// callers can treat trailing fields as optional and supply a default.
const char* textAt(SGArray* array, unsigned index)
{
    if (!array || index >= array->count())
        return nullptr;
    auto* s = dynamic_cast<SGString*>(array->objectAtIndex(index));
    return s ? s->getCString() : nullptr;
}

void logWrongKind(const char* propName)
{
    SGLog("SGBReader: Value of the wrong kind for property: %s", propName);
}

} // namespace

SGBAnimationManager::SGBAnimationManager()
{
    init();
}

SGBAnimationManager::~SGBAnimationManager() = default;

bool SGBAnimationManager::init()
{
    // adopt takes over the reference that new created, so nothing has to be released here. Running
    // init again replaces these containers with empty ones and drops the completion callback.
    m_pSequences.adopt(new SGArray());
    m_pNodeSequences.adopt(new SGDictionary());
    m_pBaseValues.adopt(new SGDictionary());
    m_pDocumentOutletNames.adopt(new SGArray());
    m_pDocumentCallbackNames.adopt(new SGArray());
    m_pDocumentCallbackControlEvents.adopt(new SGArray());
    m_pKeyframeCallbacks.adopt(new SGArray());
    m_pKeyframeCallFuncs.adopt(new SGDictionary());
    m_pAnimationCompleteCallbackTarget.reset();
    m_animationCompleteCallbackFunc = nullptr;
    return true;
}

void SGBAnimationManager::setSequences(SGArray* sequences)
{
    m_pSequences = sequences;
}

// A null node stands for the parent of a node that has none, such as a root not yet attached; the
// stored root container size then serves as the base for relative positions.
SGSize SGBAnimationManager::getContainerSize(SGNode* node) const
{
    return node ? node->getContentSize() : m_rootContainerSize;
}

void SGBAnimationManager::setDelegate(SGBAnimationManagerDelegate* delegate)
{
    // A delegate that is not an SGObject leaves m_delegateObject null. sequenceCompleted makes its
    // call through m_pDelegate, so that works for both kinds.
    m_delegateObject = dynamic_cast<SGObject*>(delegate);
    m_pDelegate = delegate;
}

// Null while no timeline runs. sequenceCompleted clears the running sequence before it calls the
// listeners, so a listener that asks here gets null unless a new timeline has been started.
const char* SGBAnimationManager::getRunningSequenceName() const
{
    return m_pRunningSequence ? m_pRunningSequence->getName() : nullptr;
}

void SGBAnimationManager::addNode(SGNode* node, SGDictionary* timelines)
{
    // timelines maps a sequence id to a dictionary of SGBSequenceProperty objects keyed by
    // property name; the run method casts to those types without checking. The node's address is
    // the key, so the node must stay alive as long as its entry, because a run turns the key back
    // into a pointer.
    m_pNodeSequences->setObject(timelines, reinterpret_cast<intptr_t>(node));
}

void SGBAnimationManager::setBaseValue(SGObject* value, SGNode* node, const char* propName)
{
    const intptr_t key = reinterpret_cast<intptr_t>(node);
    auto* props = static_cast<SGDictionary*>(m_pBaseValues->objectForKey(key));
    // The inner dictionary is created on the first base value of a node, so a node without any has
    // no entry and getBaseValue answers null for it.
    if (!props) {
        props = SGDictionary::create();
        m_pBaseValues->setObject(props, key);
    }
    // A null frame is a base value too; the dictionary holds no nulls, so it is left out.
    if (value)
        props->setObject(value, propName);
    else
        props->removeObjectForKey(std::string(propName));
}

SGObject* SGBAnimationManager::getBaseValue(SGNode* node, const char* propName) const
{
    auto* props =
        static_cast<SGDictionary*>(m_pBaseValues->objectForKey(reinterpret_cast<intptr_t>(node)));
    return props ? props->objectForKey(std::string(propName)) : nullptr;
}

SGDictionary* SGBAnimationManager::getNodeSequences(SGNode* node) const
{
    return static_cast<SGDictionary*>(
        m_pNodeSequences->objectForKey(reinterpret_cast<intptr_t>(node)));
}

// Hands the base values, timelines and layout rules of one node to the node that takes its place.
// Entries that toNode already has in the two dictionaries are overwritten if fromNode has its own.
void SGBAnimationManager::moveAnimationsFromNode(SGNode* fromNode, SGNode* toNode)
{
    const intptr_t from = reinterpret_cast<intptr_t>(fromNode);
    const intptr_t to = reinterpret_cast<intptr_t>(toNode);
    if (SGObject* baseValues = m_pBaseValues->objectForKey(from)) {
        // Stored under the new key before the old one is removed, because the dictionary may hold
        // the last reference and removing first could destroy the object.
        m_pBaseValues->setObject(baseValues, to);
        m_pBaseValues->removeObjectForKey(from);
    }
    if (SGObject* sequences = m_pNodeSequences->objectForKey(from)) {
        m_pNodeSequences->setObject(sequences, to);
        m_pNodeSequences->removeObjectForKey(from);
    }
    m_layoutRules.moveRules(fromNode, toNode);
}

int SGBAnimationManager::getSequenceId(const char* sequenceName) const
{
    // A std::string must not be built from a null pointer, so null is answered early. -1 means not
    // found, the same value that marks the absence of a chained timeline. With duplicate names the
    // first sequence in the array wins.
    if (!sequenceName)
        return -1;
    const std::string name = sequenceName;
    for (SGObject* object : *m_pSequences) {
        auto* sequence = static_cast<SGBSequence*>(object);
        if (name == sequence->getName())
            return sequence->getSequenceId();
    }
    return -1;
}

SGBSequence* SGBAnimationManager::getSequence(int sequenceId) const
{
    for (SGObject* object : *m_pSequences) {
        auto* sequence = static_cast<SGBSequence*>(object);
        if (sequence->getSequenceId() == sequenceId)
            return sequence;
    }
    return nullptr;
}

// Base values for position and scale are arrays of x, y and an integer type. The type is read from
// the base value because keyframes are only read for x and y. -1 covers a missing base value, a
// short array and a type entry that is not an integer, and callers then refuse to set or animate
// the property.
int SGBAnimationManager::baseValueType(SGNode* node, const char* propName) const
{
    auto* array = dynamic_cast<SGArray*>(getBaseValue(node, propName));
    if (!array || array->count() < 3)
        return -1;
    auto* type = dynamic_cast<SGBValue*>(array->objectAtIndex(2));
    if (!type || type->getType() != kSGBValueTypeInt)
        return -1;
    return type->getIntValue();
}

void SGBAnimationManager::runAnimationsForSequenceIdTweenDuration(int sequenceId,
                                                                  float tweenDuration)
{
    if (!m_pRootNode)
        return;
    SGBSequence* sequence = getSequence(sequenceId);
    // Both early exits come before anything is stopped, so an unknown id leaves the current
    // timeline running.
    if (!sequence) {
        SGLog("SGBReader: No timeline with id %d", sequenceId);
        return;
    }

    // The root carries the completion, callback and sound actions of the previous run and may have
    // no entry in m_pNodeSequences, so it is stopped separately. Otherwise an old completion
    // action could fire in the middle of the new timeline.
    m_pRootNode->stopAllActions();

    for (SGDictElement* element : *m_pNodeSequences) {
        auto* node = reinterpret_cast<SGNode*>(element->getIntKey());
        node->stopAllActions();

        auto* timelines = static_cast<SGDictionary*>(element->getObject());
        // Null when this node has no keyframes in the chosen timeline. seen then stays empty and
        // all of the node's base values are put back below.
        auto* props = static_cast<SGDictionary*>(timelines->objectForKey(intptr_t(sequenceId)));
        std::set<std::string> seen;
        if (props) {
            for (SGDictElement* prop : *props) {
                auto* property = static_cast<SGBSequenceProperty*>(prop->getObject());
                seen.insert(prop->getStrKey());
                // The first frame goes first: with no tween it is set at once, with a tween it
                // becomes an action lasting tweenDuration. runAction then delays the later
                // segments by the same tween, so they start from the value reached here.
                setFirstFrame(node, property, tweenDuration);
                runAction(node, property, tweenDuration);
            }
        }

        // Put back what other timelines may have changed.
        auto* baseValues = static_cast<SGDictionary*>(m_pBaseValues->objectForKey(element->getIntKey()));
        if (baseValues) {
            for (SGDictElement* base : *baseValues) {
                // Only properties this timeline does not animate are restored. If it animates
                // position alone, a stored opacity goes back to its base value, while position is
                // left to its own keyframes.
                if (seen.count(base->getStrKey()) == 0 && base->getObject())
                    setAnimatedProperty(base->getStrKey(), node, base->getObject(), tweenDuration);
            }
        }
    }

    // The tween comes on top of the timeline's length: a duration of 2 with a tween of 0.5
    // completes after 2.5 seconds. The action lives on the root node, so stopping the root's
    // actions also cancels the completion.
    SGFiniteTimeAction* completion = SGSequence::createWithTwoActions(
        SGDelayTime::create(sequence->getDuration() + tweenDuration),
        SGCallFunc::create(this, static_cast<SEL_SGCallFunc>(&SGBAnimationManager::sequenceCompleted)));
    m_pRootNode->runAction(completion);

    // Callback and sound keyframes are timed from the start of the run, without the tween. Either
    // channel may be absent or yield no action, and then nothing is added to the root.
    if (SGBSequenceProperty* callbacks = sequence->getCallbackChannel()) {
        if (SGAction* action = actionForCallbackChannel(callbacks))
            m_pRootNode->runAction(action);
    }
    if (SGBSequenceProperty* sounds = sequence->getSoundChannel()) {
        if (SGAction* action = actionForSoundChannel(sounds))
            m_pRootNode->runAction(action);
    }

    // sequenceCompleted reads the name and the chained id from here and does nothing while it is
    // null.
    m_pRunningSequence = sequence;
}

void SGBAnimationManager::runAnimationsForSequenceNamedTweenDuration(const char* name,
                                                                     float tweenDuration)
{
    const int id = getSequenceId(name);
    if (id == -1) {
        SGLog("SGBReader: No timeline named %s", name ? name : "(null)");
        return;
    }
    runAnimationsForSequenceIdTweenDuration(id, tweenDuration);
}

void SGBAnimationManager::runAnimationsForSequenceNamed(const char* name)
{
    runAnimationsForSequenceNamedTweenDuration(name, 0);
}

void SGBAnimationManager::runAnimations(const char* name, float tweenDuration)
{
    runAnimationsForSequenceNamedTweenDuration(name, tweenDuration);
}

void SGBAnimationManager::runAnimations(const char* name)
{
    runAnimationsForSequenceNamed(name);
}

void SGBAnimationManager::runAnimations(int sequenceId, float tweenDuration)
{
    runAnimationsForSequenceIdTweenDuration(sequenceId, tweenDuration);
}

void SGBAnimationManager::setAnimationCompletedCallback(SGObject* target, SEL_SGCallFunc callback)
{
    // sequenceCompleted needs both the target and the function, so passing null for either turns
    // the callback off. The pair stays set after a timeline ends and is called again for later
    // ones.
    m_pAnimationCompleteCallbackTarget = target;
    m_animationCompleteCallbackFunc = callback;
}

void SGBAnimationManager::setCallFunc(SGCallFunc* callFunc, const std::string& callbackNamed)
{
    // The key must have the form that actionForCallbackChannel builds, type, colon and name, as in
    // "1:onDone". A function stored under another form is not found when the timeline is built.
    if (callFunc)
        m_pKeyframeCallFuncs->setObject(callFunc, callbackNamed);
}

void SGBAnimationManager::addDocumentCallbackNode(SGNode* node)
{
    if (node)
        m_documentCallbackNodes.push_back(node);
}

void SGBAnimationManager::addDocumentCallbackName(const std::string& name)
{
    m_pDocumentCallbackNames->addObject(SGString::create(name));
}

void SGBAnimationManager::addDocumentCallbackControlEvents(int controlEvents)
{
    m_pDocumentCallbackControlEvents->addObject(SGInteger::create(controlEvents));
}

void SGBAnimationManager::addDocumentOutletNode(SGNode* node)
{
    if (node)
        m_documentOutletNodes.push_back(node);
}

void SGBAnimationManager::addDocumentOutletName(const std::string& name)
{
    m_pDocumentOutletNames->addObject(SGString::create(name));
}

namespace {
// Builds a new array at each call, so a caller that adds or removes entries does not change the
// manager's own vectors.
SGArray* arrayOf(const std::vector<SGNode*>& nodes)
{
    SGArray* array = SGArray::createWithCapacity(unsigned(nodes.size()));
    for (SGNode* node : nodes)
        array->addObject(node);
    return array;
}
} // namespace

SGArray* SGBAnimationManager::getDocumentCallbackNodes() const
{
    return arrayOf(m_documentCallbackNodes);
}

SGArray* SGBAnimationManager::getDocumentOutletNodes() const
{
    return arrayOf(m_documentOutletNodes);
}

void SGBAnimationManager::sequenceCompleted()
{
    if (!m_pRunningSequence)
        return;
    // Name and chained id are read out before the running sequence is cleared. Clearing comes
    // before the listeners are called, so a timeline started by a listener is recorded as running
    // and is not wiped afterwards.
    const std::string name = m_pRunningSequence->getName();
    const int next = m_pRunningSequence->getChainedSequenceId();
    m_pRunningSequence = nullptr;
    m_lastCompletedSequenceName = name;

    // The delegate or the callback may release the layout; keep this manager until the end.
    SGRef<SGBAnimationManager> keep(this);
    // The delegate hears first, then the callback, and the chained timeline starts last and
    // without a tween. When there is one, it stops whatever a listener has started on the managed
    // nodes.
    if (m_pDelegate)
        m_pDelegate->completedAnimationSequenceNamed(name.c_str());
    if (m_pAnimationCompleteCallbackTarget && m_animationCompleteCallbackFunc)
        (m_pAnimationCompleteCallbackTarget->*m_animationCompleteCallbackFunc)();
    if (next != -1)
        runAnimationsForSequenceIdTweenDuration(next, 0);
}

// Brings a property to where its timeline begins. A property with an empty keyframe list falls
// back to the node's base value, and without one it is logged and left as it is.
void SGBAnimationManager::setFirstFrame(SGNode* node, SGBSequenceProperty* property,
                                        float tweenDuration)
{
    SGArray* keyframes = property->getKeyframes();
    SGObject* value = nullptr;
    if (keyframes->count() == 0) {
        value = getBaseValue(node, property->getName());
        if (!value) {
            SGLog("SGBReader: No base value for property: %s", property->getName());
            return;
        }
    } else {
        value = static_cast<SGBKeyframe*>(keyframes->objectAtIndex(0))->getValue();
    }
    setAnimatedProperty(property->getName(), node, value, tweenDuration);
}

void SGBAnimationManager::setAnimatedProperty(const char* propName, SGNode* node, SGObject* value,
                                              float tweenDuration)
{
    // With a tween the value becomes the target of a temporary keyframe at tweenDuration. The null
    // start keyframe makes getAction measure from zero, so a tween of 0.3 gives an action of 0.3
    // seconds. No easing is applied on this path, and a value of the wrong kind yields no action.
    if (tweenDuration > 0) {
        auto* keyframe = new SGBKeyframe();
        keyframe->autorelease();
        keyframe->setValue(value);
        keyframe->setTime(tweenDuration);
        keyframe->setEasingType(1);
        if (SGActionInterval* action = getAction(nullptr, keyframe, propName, node))
            node->runAction(action);
        return;
    }

    // Compared as std::string so that == tests the text and not the pointers.
    const std::string name = propName;
    float x = 0;
    float y = 0;
    if (name == "position" || name == "scale" || name == "skew") {
        if (!asPair(value, &x, &y))
            return logWrongKind(propName);
        // Skew is finished here because it needs no type, while position and scale must find one
        // in the base value first.
        if (name == "skew") {
            node->setSkewX(x);
            node->setSkewY(y);
            return;
        }
        const int type = baseValueType(node, propName);
        if (type < 0) {
            SGLog("SGBReader: No base value for property: %s", propName);
            return;
        }
        if (name == "position")
            node->setPosition(getAbsolutePosition(SGPoint(x, y), type,
                                                  getContainerSize(node->getParent()), propName));
        else
            setRelativeScale(node, x, y, type, propName);
    } else if (name == "rotation" || name == "rotationX" || name == "rotationY") {
        float angle = 0;
        if (!asFloat(value, &angle))
            return logWrongKind(propName);
        if (name == "rotation")
            node->setRotation(angle);
        else if (name == "rotationX")
            node->setRotationX(angle);
        else
            node->setRotationY(angle);
    } else if (name == "opacity") {
        unsigned char opacity = 0;
        // Opacity and color need a node that implements SGRGBAProtocol. Other nodes are reported
        // with the same message as a wrong value and stay unchanged.
        auto* rgba = dynamic_cast<SGRGBAProtocol*>(node);
        if (!asByte(value, &opacity) || !rgba)
            return logWrongKind(propName);
        rgba->setOpacity(opacity);
    } else if (name == "displayFrame") {
        auto* frame = dynamic_cast<SGSpriteFrame*>(value);
        auto* sprite = dynamic_cast<SGSprite*>(node);
        if (!frame || !sprite)
            return logWrongKind(propName);
        sprite->setDisplayFrame(frame);
    } else if (name == "color") {
        sgColor3B color{0, 0, 0};
        auto* rgba = dynamic_cast<SGRGBAProtocol*>(node);
        if (!asColor(value, &color) || !rgba)
            return logWrongKind(propName);
        rgba->setColor(color);
    } else if (name == "visible") {
        bool visible = false;
        if (!asBool(value, &visible))
            return logWrongKind(propName);
        node->setVisible(visible);
    } else {
        SGLog("unsupported property name is %s", propName);
    }
}

void SGBAnimationManager::runAction(SGNode* node, SGBSequenceProperty* property,
                                    float tweenDuration)
{
    SGArray* keyframes = property->getKeyframes();
    const unsigned count = keyframes->count();
    // A single keyframe has no segment to play, and setFirstFrame has already applied its value.
    if (count < 2)
        return;

    SGArray* actions = SGArray::create();
    auto* first = static_cast<SGBKeyframe*>(keyframes->objectAtIndex(0));
    // The wait covers the tween and the time before the first keyframe. With keyframes at 0.5, 1
    // and 2 and a tween of 0.2, the sequence is a delay of 0.7, then segments of 0.5 and 1.
    const float startTime = first->getTime() + tweenDuration;
    if (startTime > 0)
        actions->addObject(SGDelayTime::create(startTime));

    for (unsigned i = 0; i + 1 < count; ++i) {
        auto* k0 = static_cast<SGBKeyframe*>(keyframes->objectAtIndex(i));
        auto* k1 = static_cast<SGBKeyframe*>(keyframes->objectAtIndex(i + 1));
        // Easing comes from the keyframe a segment leaves, not the one it reaches, so the easing
        // of the last keyframe is not used.
        if (SGActionInterval* action = getAction(k0, k1, property->getName(), node))
            actions->addObject(getEaseAction(action, k0->getEasingType(), k0->getEasingOpt()));
    }
    if (actions->count() > 0)
        node->runAction(SGSequence::create(actions));
}

// Builds the action that reaches endKeyframe's value, or returns null after logging when the value
// is of the wrong kind, the base type is missing or the property is unknown. Callers must check
// for null. The action does not store a start value from startKeyframe, which only supplies the
// time.
SGActionInterval* SGBAnimationManager::getAction(SGBKeyframe* startKeyframe,
                                                 SGBKeyframe* endKeyframe, const char* propName,
                                                 SGNode* node)
{
    float duration = endKeyframe->getTime() - (startKeyframe ? startKeyframe->getTime() : 0);
    // Keyframes out of time order would give a negative length; they become an immediate change.
    if (duration < 0)
        duration = 0;
    SGObject* value = endKeyframe->getValue();
    const std::string name = propName;
    float x = 0;
    float y = 0;

    if (name == "rotationX" || name == "rotationY" || name == "rotation") {
        float angle = 0;
        if (!asFloat(value, &angle)) {
            logWrongKind(propName);
            return nullptr;
        }
        if (name == "rotationX")
            return SGBRotateXTo::create(duration, angle);
        if (name == "rotationY")
            return SGBRotateYTo::create(duration, angle);
        return SGBRotateTo::create(duration, angle);
    }
    if (name == "opacity") {
        unsigned char opacity = 0;
        if (!asByte(value, &opacity)) {
            logWrongKind(propName);
            return nullptr;
        }
        return SGFadeTo::create(duration, opacity);
    }
    if (name == "color") {
        sgColor3B color{0, 0, 0};
        if (!asColor(value, &color)) {
            logWrongKind(propName);
            return nullptr;
        }
        return SGTintTo::create(duration, color.r, color.g, color.b);
    }
    if (name == "visible") {
        bool visible = false;
        if (!asBool(value, &visible)) {
            logWrongKind(propName);
            return nullptr;
        }
        // The two branches have different classes, and the conditional operator needs a common
        // type, hence the casts.
        SGFiniteTimeAction* change = visible ? static_cast<SGFiniteTimeAction*>(SGShow::create())
                                             : static_cast<SGFiniteTimeAction*>(SGHide::create());
        // Visibility cannot be blended, so the segment waits its full length and switches at the
        // end, when the keyframe is due. Sprite frames work the same way below.
        return SGSequence::createWithTwoActions(SGDelayTime::create(duration), change);
    }
    if (name == "displayFrame") {
        auto* frame = dynamic_cast<SGSpriteFrame*>(value);
        if (!frame) {
            logWrongKind(propName);
            return nullptr;
        }
        return SGSequence::createWithTwoActions(SGDelayTime::create(duration),
                                                SGBSetSpriteFrame::create(frame));
    }
    if (name == "position" || name == "scale" || name == "skew") {
        if (!asPair(value, &x, &y)) {
            logWrongKind(propName);
            return nullptr;
        }
        if (name == "skew")
            return SGSkewTo::create(duration, x, y);
        const int type = baseValueType(node, propName);
        if (type < 0) {
            SGLog("SGBReader: No base value for property: %s", propName);
            return nullptr;
        }
        // The absolute position is computed while the action is built, from the parent's size at
        // that moment. Resizing the parent afterwards does not change the destination of a running
        // move.
        if (name == "position")
            return SGMoveTo::create(duration,
                                    getAbsolutePosition(SGPoint(x, y), type,
                                                        getContainerSize(node->getParent()),
                                                        propName));
        // Scales of type 1 are multiplied by the resolution scale: a keyframe value of 1.5 at a
        // resolution scale of 2 animates to 3.
        if (type == 1) {
            const float scale = SGBReader::getResolutionScale();
            x *= scale;
            y *= scale;
        }
        return SGScaleTo::create(duration, x, y);
    }
    SGLog("SGBReader: Failed to create animation for property: %s", propName);
    return nullptr;
}

SGActionInterval* SGBAnimationManager::getEaseAction(SGActionInterval* action, int easingType,
                                                     float easingOpt)
{
    // Sequences here come from visible and displayFrame, a delay followed by a switch. Easing
    // would shift the moment of the switch; with easing type 0 it would happen at the start of the
    // segment instead of the end.
    if (dynamic_cast<SGSequence*>(action))
        return action;
    // Type 0 jumps to the end value at the first step and type 1 is linear, so it needs no
    // wrapper. Only types 2 to 7 use easingOpt. An unknown type is logged and plays linearly.
    switch (easingType) {
    case 0:
        return SGBEaseInstant::create(action);
    case 1:
        return action;
    case 2:
        return SGEaseIn::create(action, easingOpt);
    case 3:
        return SGEaseOut::create(action, easingOpt);
    case 4:
        return SGEaseInOut::create(action, easingOpt);
    case 5:
        return SGEaseElasticIn::create(action, easingOpt);
    case 6:
        return SGEaseElasticOut::create(action, easingOpt);
    case 7:
        return SGEaseElasticInOut::create(action, easingOpt);
    case 8:
        return SGEaseBounceIn::create(action);
    case 9:
        return SGEaseBounceOut::create(action);
    case 10:
        return SGEaseBounceInOut::create(action);
    case 11:
        return SGEaseBackIn::create(action);
    case 12:
        return SGEaseBackOut::create(action);
    case 13:
        return SGEaseBackInOut::create(action);
    default:
        SGLog("SGBReader: Unkown easing type %d", easingType);
        return action;
    }
}

// Turns the callback keyframes into one sequence of delays and calls. Each keyframe value is an
// array of texts, the name first and the target type second.
SGAction* SGBAnimationManager::actionForCallbackChannel(SGBSequenceProperty* channel)
{
    float lastTime = 0;
    SGArray* actions = SGArray::create();
    for (SGObject* object : *channel->getKeyframes()) {
        auto* keyframe = static_cast<SGBKeyframe*>(object);
        // Actions in a sequence follow one another, so each delay is the distance from the
        // previous keyframe: times 0.5 and 1.25 give delays of 0.5 and 0.75. The delay is added
        // before the value is checked, so a skipped keyframe does not move the later ones forward.
        const float gap = keyframe->getTime() - lastTime;
        lastTime = keyframe->getTime();
        if (gap > 0)
            actions->addObject(SGDelayTime::create(gap));

        auto* texts = dynamic_cast<SGArray*>(keyframe->getValue());
        const char* name = textAt(texts, 0);
        const char* typeText = textAt(texts, 1);
        if (!name || !typeText)
            continue;
        const int type = std::atoi(typeText);
        if (_scriptControlled) {
            char key[1024];
            // Must match the keys given to setCallFunc. snprintf cuts names that do not fit the
            // buffer, so such a key would differ from the stored one.
            std::snprintf(key, sizeof key, "%d:%s", type, name);
            if (auto* callFunc = dynamic_cast<SGCallFunc*>(m_pKeyframeCallFuncs->objectForKey(key))) {
                SGRef<SGObject> copy;
                // A copy is used so that several keyframes and repeated runs do not share one
                // action object. adopt takes the reference from copy(), and the array keeps its
                // own.
                copy.adopt(callFunc->copy());
                actions->addObject(copy);
            }
            continue;
        }
        // Type 1 calls into the root node and type 2 into the owner; other types have no target
        // and are skipped. The target must also implement SGBSelectorResolver, since that is what
        // turns the name into a function.
        SGObject* target = type == 1 ? static_cast<SGObject*>(m_pRootNode) : type == 2 ? _owner : nullptr;
        auto* resolver = dynamic_cast<SGBSelectorResolver*>(target);
        if (!target || !*name || !resolver)
            continue;
        if (SEL_SGCallFuncN selector = resolver->onResolveSGBSGCallFuncSelector(target, name))
            actions->addObject(SGCallFuncN::create(target, selector));
    }
    // Null tells the caller there is nothing to run. A channel whose calls were all skipped can
    // still return a sequence made only of delays.
    if (actions->count() == 0)
        return nullptr;
    return SGSequence::create(actions);
}

// Works like the callback channel, with the file name as first text and pitch, pan and gain after
// it. Only the file is required.
SGAction* SGBAnimationManager::actionForSoundChannel(SGBSequenceProperty* channel)
{
    float lastTime = 0;
    SGArray* actions = SGArray::create();
    for (SGObject* object : *channel->getKeyframes()) {
        auto* keyframe = static_cast<SGBKeyframe*>(object);
        const float gap = keyframe->getTime() - lastTime;
        lastTime = keyframe->getTime();
        if (gap > 0)
            actions->addObject(SGDelayTime::create(gap));

        auto* texts = dynamic_cast<SGArray*>(keyframe->getValue());
        const char* file = textAt(texts, 0);
        if (!file)
            continue;
        const char* pitch = textAt(texts, 1);
        const char* pan = textAt(texts, 2);
        const char* gain = textAt(texts, 3);
        // Missing texts give pitch 1, pan 0 and gain 1. A text that is present but not a number
        // becomes 0, because atof reports no error.
        actions->addObject(SGBSoundEffect::actionWithSoundFile(
            file, pitch ? float(std::atof(pitch)) : 1.0f, pan ? float(std::atof(pan)) : 0.0f,
            gain ? float(std::atof(gain)) : 1.0f));
    }
    if (actions->count() == 0)
        return nullptr;
    return SGSequence::create(actions);
}

} // namespace extension
} // namespace sg
