/*
 * Gives the engine node it is mixed into the behaviour of a screen: keyboard focus, a cached way
 * up to the owning scene, three event dispatchers and button presses turned into action sequences.
 * init makes the dispatchers, and enableDispatchers switches them as the screen comes and goes. A
 * press goes through handlePressButton, which marks the button, asks the screen for its action and
 * runs the steps on this node. Since the class itself is no engine node, it reaches that side of
 * the object by dynamic_cast, which gives null when there is none.
 */
#include "app/screens/QZNodeBase.h"

#include "app/audio/QZAudioNode.h"
#include "app/screens/QZFunctionalAction.h"
#include "app/screens/QZOwningScene.h"
#include "game/commons/QZEventDispatchers.h"
#include "app/screens/QZKeyboardDispatcher.h"
#include "engine/actions/SGActionInstant.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/base/SGArray.h"
#include "engine/layers/SGLayer.h"
#include "extensions/gui/SGControlButton.h"
#include "extensions/layout-reader/SGBValue.h"
#include "game/commons/pad.h"

namespace quenza {

namespace {

// Buttons whose press sequence has started its first step but not its
// second; kept for the process.
sg::SGArray* busyButtons()
{
    static sg::SGArray* list = [] {
        auto* a = new sg::SGArray();
        a->init();
        return a;
    }();
    return list;
}

const unsigned int kClickSound = 4;

} // namespace

QZNodeBase::QZNodeBase() = default;

QZNodeBase::~QZNodeBase()
{
    // QZNode lists this base after the engine class, so this destructor runs first, while the
    // engine node part still exists.
    if (_focusButton != nullptr) {
        _focusButton->setHighlighted(false);
        // Un-highlighting starts the button's zoom action, which would keep
        // the button of a dying screen alive in the action manager.
        _focusButton->stopAllActions();
        _focusButton = nullptr;
    }
    // The dispatchers go in the reverse of the order init made them.
    _itemDispatcher.reset();
    _checkpointDispatcher.reset();
    _keyboardDispatcher.reset();
}

sg::SGNode* QZNodeBase::asNode()
{
    return dynamic_cast<sg::SGNode*>(this);
}

bool QZNodeBase::init()
{
    // Without an engine object there is nothing to hand the dispatchers, so they stay null, and
    // enableDispatchers skips null ones.
    auto* self = dynamic_cast<sg::SGObject*>(this);
    if (self != nullptr) {
        setKeyboardDispatcher(QZKeyboardDispatcher::create(self));
        setCheckpointEventDispatcher(QZCheckpointEventDispatcher::create(self));
        setItemEventDispatcher(QZItemEventDispatcher::create(self));
    }
    return true;
}

bool QZNodeBase::onAssignSGBMemberVariable(sg::SGObject*, const char*, sg::SGNode*)
{
    return false;
}

bool QZNodeBase::onAssignSGBCustomProperty(sg::SGObject*, const char* name,
                                           sg::extension::SGBValue* value)
{
    if (name != nullptr && value != nullptr && std::string(name) == "touchEnabled") {
        if (auto* layer = dynamic_cast<sg::SGLayer*>(this)) {
            layer->setTouchEnabled(value->getBoolValue());
        }
    }
    return false;
}

sg::extension::SGControlButton* QZNodeBase::getFocusButton()
{
    if (_focusButton != nullptr) {
        return _focusButton;
    }
    if (auto* handler = dynamic_cast<QZFocusButtonHandler*>(this)) {
        setFocusButton(handler->getDefaultFocusButton());
    }
    return _focusButton;
}

void QZNodeBase::setFocusButton(sg::extension::SGControlButton* button)
{
    // Setting the same button again must not un-highlight and highlight it, as QZNode repeats this
    // call on entering and on each setVisible.
    if (button == _focusButton) {
        return;
    }
    if (_focusButton != nullptr) {
        _focusButton->setHighlighted(false);
    }
    _focusButton = button;
    if (_focusButton != nullptr) {
        _focusButton->setHighlighted(true);
    }
}

QZOwningScene* QZNodeBase::getScene()
{
    if (_scene != nullptr) {
        return _scene;
    }
    // The search begins at this node itself. Only a scene that was found is cached, so a call made
    // before the node has a parent is tried again later, while a cached scene is not looked up
    // again if the node moves.
    for (sg::SGNode* n = asNode(); n != nullptr; n = n->getParent()) {
        if (auto* scene = dynamic_cast<QZOwningScene*>(n)) {
            _scene = scene;
            break;
        }
    }
    return _scene;
}

void QZNodeBase::setKeyboardDispatcher(QZKeyboardDispatcher* dispatcher)
{
    _keyboardDispatcher = dispatcher;
}

void QZNodeBase::setCheckpointEventDispatcher(QZCheckpointEventDispatcher* dispatcher)
{
    _checkpointDispatcher = dispatcher;
}

void QZNodeBase::setItemEventDispatcher(QZItemEventDispatcher* dispatcher)
{
    _itemDispatcher = dispatcher;
}

void QZNodeBase::enableDispatchers(bool enabled)
{
    if (enabled) {
        if (_keyboardDispatcher) _keyboardDispatcher->setEnabled(true);
        if (_checkpointDispatcher) _checkpointDispatcher->setEnabled(true);
        if (_itemDispatcher) _itemDispatcher->setEnabled(true);
    } else {
        if (_itemDispatcher) _itemDispatcher->setEnabled(false);
        if (_checkpointDispatcher) _checkpointDispatcher->setEnabled(false);
        if (_keyboardDispatcher) _keyboardDispatcher->setEnabled(false);
    }
}

void QZNodeBase::keyBackClicked()
{
    pibo::commons::notification::pad::notifier::instance().notify(
        pibo::commons::notification::pad::back, true);
}

void QZNodeBase::setOwningScenePaused(bool paused)
{
    if (QZOwningScene* scene = getScene()) {
        scene->setPaused(paused);
    }
}

pibo::commons::audio* QZNodeBase::getAudio()
{
    QZOwningScene* scene = getScene();
    return scene != nullptr ? scene->getAudioNode() : nullptr;
}

void QZNodeBase::handlePressButton(sg::SGObject* sender, unsigned int event)
{
    auto* button = dynamic_cast<sg::extension::SGControlButton*>(sender);
    sg::SGNode* self = asNode();
    if (button == nullptr || self == nullptr || button->getUserData() != nullptr) {
        return; // busy until its action starts
    }
    // The mark is only tested for null here, so this node's address serves as well as any other
    // value. With locking off no mark is set, and the first step below then also skips the click
    // sound.
    if (_locked) {
        button->setUserData(this);
    }
    // The steps in order: enter the busy list, click and clear the mark; leave the list; then run
    // the screen's own action, if it gave one. The list thus covers only the gap between the first
    // two steps, and a button can be pressed again while its action is still running.
    sg::SGArray* steps = sg::SGArray::create();
    steps->addObject(QZFunctionalAction::create(
        [this](sg::SGObject* pressed) {
            auto* b = static_cast<sg::extension::SGControlButton*>(pressed);
            busyButtons()->addObject(b);
            if (b->getUserData() != nullptr) {
                QZOwningScene* scene = getScene();
                if (scene != nullptr && scene->getAudioNode() != nullptr) {
                    scene->getAudioNode()->playGeneralSound(kClickSound);
                }
                b->setUserData(nullptr);
            }
        },
        button));
    steps->addObject(QZFunctionalAction::create(
        [](sg::SGObject* pressed) { busyButtons()->removeObject(pressed); }, button));
    // This comes before the busy check below, so the screen is asked for an action even when the
    // press is then dropped.
    if (sg::SGFiniteTimeAction* action = createPressButtonAction(button, event)) {
        steps->addObject(action);
    }
    if (busyButtons()->containsObject(button)) {
        // A dropped press must not leave its mark, or the button stays dead.
        button->setUserData(nullptr);
        return;
    }
    self->runAction(sg::SGSequence::create(steps));
}

sg::SGFiniteTimeAction* QZNodeBase::createFunctionalAction(const Function& function,
                                                           sg::SGObject* argument)
{
    return QZFunctionalAction::create(function, argument);
}

void QZNodeBase::runFunctionalAction(const Function& function, sg::SGObject* argument)
{
    if (sg::SGNode* node = asNode()) {
        node->runAction(createFunctionalAction(function, argument));
    }
}

void QZNodeBase::moveFocus(bool forward)
{
    auto* handler = dynamic_cast<QZFocusButtonHandler*>(this);
    if (handler == nullptr) {
        return;
    }
    sg::extension::SGControlButton* current = getFocusButton();
    if (current == nullptr) {
        return;
    }
    // Only one candidate is asked for: a null or disabled one leaves the focus where it is, so
    // stepping over disabled buttons is up to the handler.
    sg::extension::SGControlButton* next = handler->getNextFocusButton(current, forward);
    if (next != nullptr && next->isEnabled()) {
        setFocusButton(next);
    }
}

void QZNodeBase::pressFocusedButton()
{
    // Reads the field and not getFocusButton, so a press before any focus exists does nothing
    // instead of choosing the default.
    if (_focusButton != nullptr && _focusButton->isEnabled()) {
        _focusButton->sendActionsForControlEvents(sg::extension::SGControlEventTouchUpInside);
    }
}

int QZNodeBase::getChildIndex()
{
    sg::SGNode* node = asNode();
    if (node == nullptr) {
        return -1;
    }
    sg::SGNode* parent = node->getParent();
    if (parent == nullptr || parent->getChildren() == nullptr) {
        return 0;
    }
    const int index = static_cast<int>(parent->getChildren()->indexOfObject(node));
    // A third child gives 2. A result below zero after the cast becomes 0, the same as for a node
    // without a parent, which leaves -1 to mean only that this is no node.
    return index < 0 ? 0 : index;
}

} // namespace quenza
