/*
 * Runs a stage's screen from the opening fade to death or victory. onStage and the collection
 * events store the figures, and update adds the play time and rewrites the three labels only when
 * something differs. The hero's death and victory arrive as notifications, which lead to a reload
 * of the stage or to the finish panel. Pausing clears gameIsRunning_, the flag QZLevelNode::update
 * tests before it steps the physics, and hands the pause panel an action that brings the game
 * back. Keys go to the panel activePanel finds, or else to the screen itself.
 */
#include "app/level/QZLevelLayer.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/audio/QZAudioNode.h"
#include "app/audio/QZAudioSystem.h"
#include "app/level/QZControllerNode.h"
#include "app/level/QZFinishNode.h"
#include "app/level/QZLevelNode.h"
#include "app/level/QZPauseNode.h"
#include "app/menus/QZConfirmNode.h"
#include "app/menus/QZHelpNode.h"
#include "app/menus/QZOptionsNode.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "app/screens/QZOwningScene.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/actions/SGAppearanceActions.h"
#include "engine/base/SGBool.h"
#include "engine/gl/SGGL.h"
#include "engine/layers/SGLayerColor.h"
#include "extensions/gui/SGControlButton.h"
#include "game/commons/GameNotifications.h"
#include "game/commons/context.h"
#include "game/character/character.h"
#include "game/commons/pad.h"
#include "game/user/user.h"
#include "level/loader/LevelLoader.h"

namespace quenza {

namespace {

using sg::extension::SGControlButton;

// Accepts null, since a member that was never bound keeps its null default.
void show(sg::SGNode* node, bool visible)
{
    if (node != nullptr) {
        node->setVisible(visible);
    }
}

// Gives null while the screen belongs to no scene, so callers test the result before they use it.
QZAudioNode* audioOf(QZNodeBase* screen)
{
    QZOwningScene* scene = screen->getScene();
    return scene != nullptr ? scene->getAudioNode() : nullptr;
}

// The blend keeps 1 - alpha of the picture beneath: at opacity 255 nothing of it remains, at 0 it
// is kept whole. Visibility is set here as well because the entry fade ends by hiding the layer.
void cover(sg::SGLayerColor* transition, GLubyte opacity)
{
    transition->setBlendFunc(sg::sgBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    transition->setVisible(true);
    transition->setOpacity(opacity);
}

} // namespace

sg::SGFiniteTimeAction* QZLevelLayerBase::createPressButtonAction(sg::SGObject* sender,
                                                                  unsigned int event)
{
    return dispatchPress(this, sender, event,
                         {{_buttonDebug, &QZLevelLayerBase::createPressButtonDebugAction},
                          {_buttonPause, &QZLevelLayerBase::createPressButtonPauseAction}});
}

// Pairs member names with the fields they fill. A field that is never bound stays null, so the
// getters can return null.
bool QZLevelLayerBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                 sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{"buttonDebug", _buttonDebug},
                        {"buttonPause", _buttonPause},
                        {"labelLevelAtom", _labelLevelAtom},
                        {"labelLevelMolecule", _labelLevelMolecule},
                        {"labelLevelTime", _labelLevelTime},
                        {"nodeController", _nodeController},
                        {"nodeInformations", _nodeInformations},
                        {"nodeLevel", _nodeLevel},
                        {"nodePause", _nodePause},
                        {"nodeTransition", _nodeTransition}});
}

// The notifications call back into this object, so each registration here needs its removal in the
// destructor.
QZLevelLayer::QZLevelLayer()
{
    addCharacterDieObserver(this, sg_callfuncO_selector(QZLevelLayer::onCharacterDie));
    addCharacterWinObserver(this, sg_callfuncO_selector(QZLevelLayer::onCharacterWin));
    addControllerObserver(this, sg_callfuncO_selector(QZLevelLayer::onControllerNotification));
}

QZLevelLayer::~QZLevelLayer()
{
    removeControllerObserver(this);
    removeCharacterWinObserver(this);
    removeCharacterDieObserver(this);
}

// Records of other stages are skipped, so the fields keep describing the current one. The
// collected figures come from the play context, not from zero, because a stage read again after a
// death may already have some; the molecule counts as collected when exactly one id is held.
void QZLevelLayer::onStage(const pibo::user::stage_record& record)
{
    if (!record.current) {
        return;
    }
    _world = record.world;
    _stage = record.id;
    _targetTime = record.time;
    if (pibo::context* play = pibo::context::instance()) {
        _atomsCollected = static_cast<unsigned int>(play->_iElements._ids.size());
        _moleculeCollected = play->_mElements._ids.size() == 1;
    }
}

// Only stores the figures and marks the display; the label is written by the next update. A
// repeated report with the same numbers costs no redraw.
void QZLevelLayer::onAtomsCollected(unsigned int collected, unsigned int total)
{
    if (collected != _atomsCollected) {
        _atomsCollected = collected;
        _hudDirty = true;
    }
    if (total != _atomsTotal) {
        _atomsTotal = total;
        _hudDirty = true;
    }
}

void QZLevelLayer::onMoleculeCollected()
{
    if (!_moleculeCollected) {
        _moleculeCollected = true;
        _hudDirty = true;
    }
}

void QZLevelLayer::update(float dt)
{
    sg::SGLayer::update(dt);
    // The level is heard from where the hero is, in the positional sounds' coordinates.
    pibo::sprites::character* hero = getNodeLevel() ? getNodeLevel()->getCharacter() : nullptr;
    // The hero's two-dimensional position goes into the first and third coordinates, with the
    // second held at 0.
    QZAudioSystem* audio = QZAudioSystem::instance();
    if (hero != nullptr && audio != nullptr) {
        const b2Vec2 heard = hero->getSoundPosition();
        audio->setListenerPosition(heard.x, 0.0f, heard.y);
    }
    pibo::context* play = pibo::context::instance();
    if (play == nullptr) {
        return;
    }
    // Rounded down to whole seconds, so the clock marks the display at most once a second: 12.9
    // still counts as 12.
    const auto seconds = static_cast<unsigned int>(std::floor(play->updateTime(dt)));
    if (seconds != _elapsedSeconds) {
        _elapsedSeconds = seconds;
        _hudDirty = true;
    }
    // QZLevelNode::init puts the number of atoms into the play context, and the total is picked up
    // from there. A changed total must fall through to the redraw, so the early return sits in the
    // else branch.
    if (play->_iElements._size != _atomsTotal) {
        _atomsTotal = play->_iElements._size;
        _hudDirty = true;
    } else if (!_hudDirty) {
        return;
    }
    if (QZLabelTTF* atoms = getLabelLevelAtom()) {
        atoms->format(_atomsCollected, _atomsTotal);
    }
    // Both values are unsigned, so they are converted before the subtraction; otherwise a late
    // finish would wrap to a huge number. With a target of 60, 45 elapsed seconds show '+' and 15,
    // 75 show '-' and 15, and exactly 60 shows '+' and 0.
    const long difference = static_cast<long>(_targetTime) - static_cast<long>(_elapsedSeconds);
    if (QZLabelTTF* time = getLabelLevelTime()) {
        time->format(difference >= 0 ? '+' : '-', static_cast<unsigned int>(std::labs(difference)));
    }
    if (QZLabelTTF* molecule = getLabelLevelMolecule()) {
        molecule->format(_moleculeCollected ? 1u : 0u, 1u);
    }
    // Cleared only after the labels are written. The return for a missing play context comes
    // earlier and leaves the mark set, so the pending change is drawn once a context exists.
    _hudDirty = false;
}

void QZLevelLayer::onEnterBefore()
{
    show(getButtonDebug(), false);
    sg::SGLayerColor* transition = getNodeTransition();
    // Covered at full opacity before the level is shown, so the stage appears only through the
    // fade below.
    if (transition != nullptr) {
        cover(transition, 255);
    }
    show(getNodeController(), true);
    show(getNodeLevel(), true);
    show(getNodePause(), false);
    pibo::context* play = pibo::context::instance();
    if (play != nullptr) {
        play->stopTime();
    }
    // A refused stage (no hero) is on its way back to the stage selection:
    // nothing may run in it meanwhile.
    QZLevelNode* level = getNodeLevel();
    // QZLevelNode::init sets its hero as the last part of a successful load, so a missing hero
    // also stands for a stage refused because of bad data.
    const bool playable = level != nullptr && level->getCharacter() != nullptr;
    if (play != nullptr && playable) {
        play->gameIsRunning_ = true;
    }
    // Runs for a refused stage too. The callback hides the layer after the fade, so it is not left
    // lying invisibly over the screen.
    if (transition != nullptr) {
        transition->runAction(sg::SGSequence::create(
            sg::SGFadeOut::create(1.0f), sg::SGDelayTime::create(0.1f),
            createFunctionalAction([transition](sg::SGObject*) { transition->setVisible(false); },
                                   nullptr)));
    }
}

// The notification is posted when the action runs, not when it is created.
sg::SGFiniteTimeAction* QZLevelLayer::createPressButtonDebugAction(unsigned int)
{
    return createFunctionalAction(
        [](sg::SGObject*) {
            pibo::commons::notification::pad::notifier::instance().notify(
                pibo::commons::notification::pad::debug, true);
        },
        nullptr);
}

sg::SGFiniteTimeAction* QZLevelLayer::createPressButtonPauseAction(unsigned int)
{
    // Done while the action is being created, so the physics and the clock stop before the panel
    // appears, however long the button's action takes to start.
    if (pibo::context* play = pibo::context::instance()) {
        play->gameIsRunning_ = false;
        play->stopTime();
    }
    return createFunctionalAction(
        [this](sg::SGObject*) {
            show(getNodePause(), true);
            show(getNodeController(), false);
            show(getNodeInformations(), false);
            if (QZAudioNode* audio = audioOf(this)) {
                audio->setEffectsMuted(true);
            }
            if (QZPauseNode* pause = getNodePause()) {
                // The pause panel gets its way back only here, so a new one is handed over at each
                // pause. It works on this layer through a plain pointer and must not run after the
                // layer is gone.
                pause->setResumeAction(createFunctionalAction(
                    [this](sg::SGObject*) {
                        if (QZAudioNode* audio = audioOf(this)) {
                            // Restores what the user's setting asks for instead of simply
                            // unmuting: with effects switched off, they stay muted after the
                            // pause.
                            audio->setEffectsMuted(!pibo::user::instance().getSetting("effects"));
                        }
                        pibo::context* play = pibo::context::instance();
                        if (play != nullptr) {
                            play->startTime();
                        }
                        if (getNodeLevel() != nullptr && getNodeLevel()->getLoader() != nullptr) {
                            LevelLoader::setLevelPaused(false);
                        }
                        show(getNodePause(), false);
                        show(getNodeInformations(), true);
                        show(getNodeController(), true);
                        if (play != nullptr) {
                            // Set last, so the physics moves again only once the clock, the panels
                            // and the controller are back.
                            play->gameIsRunning_ = true;
                        }
                    },
                    nullptr));
            }
        },
        nullptr);
}

QZLevelLayer* QZLevelLayer::findLevelLayer()
{
    for (sg::SGNode* node = this; node != nullptr; node = node->getParent()) {
        if (auto* layer = dynamic_cast<QZLevelLayer*>(node)) {
            return layer;
        }
    }
    return nullptr;
}

void QZLevelLayer::onCharacterDie(sg::SGObject*)
{
    QZLevelLayer* layer = findLevelLayer();
    sg::SGLayerColor* transition = layer != nullptr ? layer->getNodeTransition() : nullptr;
    if (transition == nullptr) {
        return;
    }
    // Reloads the stage that onStage stored, once the picture has been covered for 0.6 s in all.
    transition->runAction(sg::SGSequence::create(
        sg::SGFadeIn::create(0.5f), sg::SGDelayTime::create(0.1f),
        QZActions::createShowLevelSceneAction(_world, _stage, false, false)));
    // The entry fade left the layer hidden; without this the fade would run unseen. Opacity 0
    // makes it start from the clear picture.
    cover(transition, 0);
}

void QZLevelLayer::onCharacterWin(sg::SGObject*)
{
    if (QZAudioNode* audio = audioOf(this)) {
        audio->playMusic(3);
    }
    show(getNodeController(), false);
    show(getNodeInformations(), false);
    // The finish panel sits inside the pause panel, so the pause panel must be visible too, with
    // its menu and options hidden to leave the finish panel alone.
    QZPauseNode* pause = getNodePause();
    if (pause != nullptr) {
        show(pause->getNodeMenu(), false);
        show(pause->getNodeOptions(), false);
        show(pause->getNodeFinish(), true);
        pause->setVisible(true);
    }
    bool record = false;
    // The result is recorded even when there is no panel to show it. The call returns the score
    // and reports through record whether it is a new best.
    const unsigned int score = pibo::user::instance().recordResult(
        static_cast<int>(_atomsCollected), static_cast<int>(_atomsTotal),
        static_cast<int>(_elapsedSeconds), static_cast<int>(_targetTime),
        _moleculeCollected ? 1 : 0, 1, &record);
    if (pause != nullptr && pause->getNodeFinish() != nullptr) {
        // Must follow the showing of the finish panel above, because a change of its visibility
        // clears every line. The time is signed as in the display: target 90 and 75 elapsed give
        // 15, 100 elapsed give -10.
        pause->getNodeFinish()->setResult(
            _atomsCollected, _atomsTotal,
            static_cast<int>(static_cast<long>(_targetTime) - static_cast<long>(_elapsedSeconds)),
            _moleculeCollected, score, record);
    }
}

// A sender that is not a boxed bool is ignored and the controller stays as it is.
void QZLevelLayer::onControllerNotification(sg::SGObject* sender)
{
    if (auto* connected = dynamic_cast<sg::SGBool*>(sender)) {
        show(getNodeController(), !connected->getValue());
    }
}

// Tests the nested panels before those that contain them, because several can be visible together:
// with pause, options and confirm all showing, confirm is returned and back becomes its No button.
// The button may be null even when a panel is returned.
QZNodeBase* QZLevelLayer::activePanel(SGControlButton** back)
{
    *back = nullptr;
    QZPauseNode* pause = getNodePause();
    if (pause == nullptr) {
        return nullptr;
    }
    QZOptionsNode* options = pause->getNodeOptions();
    QZConfirmNode* confirm = options != nullptr ? options->getNodeConfirm() : nullptr;
    QZHelpNode* help = options != nullptr ? options->getNodeHelp() : nullptr;
    QZFinishNode* finish = pause->getNodeFinish();
    if (confirm != nullptr && confirm->isVisible()) {
        *back = confirm->getButtonNo();
        return confirm;
    }
    if (help != nullptr && help->isVisible()) {
        *back = help->getButtonBack();
        return help;
    }
    if (options != nullptr && options->isVisible()) {
        *back = options->getButton(QZOptionsNodeBase::Ok);
        return options;
    }
    if (finish != nullptr && finish->isVisible()) {
        *back = finish->getButtonBack();
        return finish;
    }
    if (pause->isVisible()) {
        *back = pause->getButtonResume();
        return pause;
    }
    return nullptr;
}

// Acts on the press and ignores the release, as the other key methods do, so one keystroke counts
// once.
void QZLevelLayer::onEnterKey(bool pressed)
{
    if (!pressed) {
        return;
    }
    SGControlButton* back = nullptr;
    QZNodeBase* panel = activePanel(&back);
    (panel != nullptr ? panel : this)->pressFocusedButton();
}

// With no panel open this presses the screen's own focused button, by default the pause button.
// With a panel open, its back button receives the event a finished touch would send, so key and
// touch share one path.
void QZLevelLayer::onBackKey(bool pressed)
{
    if (!pressed) {
        return;
    }
    SGControlButton* back = nullptr;
    if (activePanel(&back) == nullptr) {
        pressFocusedButton();
    } else if (back != nullptr) {
        back->sendActionsForControlEvents(sg::extension::SGControlEventTouchUpInside);
    }
}

void QZLevelLayer::onLeftKey(bool pressed)
{
    if (pressed) {
        SGControlButton* back = nullptr;
        QZNodeBase* panel = activePanel(&back);
        (panel != nullptr ? panel : this)->moveFocus(false);
    }
}

void QZLevelLayer::onRightKey(bool pressed)
{
    if (pressed) {
        SGControlButton* back = nullptr;
        QZNodeBase* panel = activePanel(&back);
        (panel != nullptr ? panel : this)->moveFocus(true);
    }
}

// Uses the pause panel's restart button directly, without asking activePanel, so the key does not
// depend on which panel is showing.
void QZLevelLayer::onRestartKey(bool pressed)
{
    QZPauseNode* pause = getNodePause();
    if (pressed && pause != nullptr && pause->getButtonRestart() != nullptr) {
        pause->getButtonRestart()->sendActionsForControlEvents(
            sg::extension::SGControlEventTouchUpInside);
    }
}

SGControlButton* QZLevelLayer::getDefaultFocusButton()
{
    QZPauseNode* pause = getNodePause();
    if (pause != nullptr && pause->isVisible()) {
        return pause->getDefaultFocusButton();
    }
    return getButtonPause();
}

// Outside the pause panel there is nothing to move to, so the focus stays where it is.
SGControlButton* QZLevelLayer::getNextFocusButton(SGControlButton* current, bool forward)
{
    QZPauseNode* pause = getNodePause();
    if (pause != nullptr && pause->isVisible()) {
        return pause->getNextFocusButton(current, forward);
    }
    return current;
}

} // namespace quenza
