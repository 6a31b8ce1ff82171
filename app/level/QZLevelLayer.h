#pragma once

// The level screen: the root layer of the "level" scene. It holds the level
// runner, the on-screen controller, the head-up display of atoms, molecule
// and time, the pause panel (with the finish and options panels inside it)
// and a full-screen colour layer for the fades into and out of the stage. It
// starts and stops the game, refreshes the display, reacts to the hero's
// death (fade, then the stage is read again without a restart) and victory
// (the finish panel with the recorded score), and routes the keys to the
// innermost visible panel.
#include "app/screens/QZKeyboardDispatcher.h"
#include "app/screens/QZNode.h"
#include "game/commons/QZEventDispatchers.h"

namespace sg {
class SGLayerColor;
} // namespace sg

namespace quenza {

class QZControllerNode;
class QZLevelNode;
class QZPauseNode;

class QZLevelLayerBase : public QZNode<sg::SGLayer, sg::extension::SGLayerLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButtonDebug() { return _buttonDebug; }
    virtual sg::extension::SGControlButton* getButtonPause() { return _buttonPause; }
    virtual QZLabelTTF* getLabelLevelAtom() { return _labelLevelAtom; }
    virtual QZLabelTTF* getLabelLevelMolecule() { return _labelLevelMolecule; }
    virtual QZLabelTTF* getLabelLevelTime() { return _labelLevelTime; }
    virtual QZControllerNode* getNodeController() { return _nodeController; }
    virtual sg::SGNode* getNodeInformations() { return _nodeInformations; }
    virtual QZLevelNode* getNodeLevel() { return _nodeLevel; }
    virtual QZPauseNode* getNodePause() { return _nodePause; }
    virtual sg::SGLayerColor* getNodeTransition() { return _nodeTransition; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    virtual sg::SGFiniteTimeAction* createPressButtonDebugAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonPauseAction(unsigned int event) = 0;

private:
    sg::extension::SGControlButton* _buttonDebug = nullptr;
    sg::extension::SGControlButton* _buttonPause = nullptr;
    QZLabelTTF* _labelLevelAtom = nullptr;
    QZLabelTTF* _labelLevelMolecule = nullptr;
    QZLabelTTF* _labelLevelTime = nullptr;
    QZControllerNode* _nodeController = nullptr;
    sg::SGNode* _nodeInformations = nullptr;
    QZLevelNode* _nodeLevel = nullptr;
    QZPauseNode* _nodePause = nullptr;
    sg::SGLayerColor* _nodeTransition = nullptr;
};

class QZLevelLayer : public QZLevelLayerBase,
                     public QZCheckpointEventListener,
                     public QZItemEventListener,
                     public QZKeyboardListener,
                     public QZFocusButtonHandler
{
public:
    // Listens to the hero's death and victory and to the controller.
    QZLevelLayer();
    ~QZLevelLayer() override;

    virtual unsigned int getWorld() { return _world; }
    virtual unsigned int getStage() { return _stage; }
    // The current stage: its world, id and target time, and what the play
    // context already holds as collected.
    void onStage(const pibo::user::stage_record& record) override;

    void onEnterKey(bool pressed) override;
    void onBackKey(bool pressed) override;
    void onLeftKey(bool pressed) override;
    void onRightKey(bool pressed) override;
    void onDownKey(bool pressed) override { onRightKey(pressed); }
    void onUpKey(bool pressed) override { onLeftKey(pressed); }
    void onRestartKey(bool pressed) override;
    // The pause panel's focus while it shows, else the pause button.
    sg::extension::SGControlButton* getDefaultFocusButton() override;
    sg::extension::SGControlButton* getNextFocusButton(sg::extension::SGControlButton* current,
                                                       bool forward) override;
    void onMoleculeCollected() override;
    void onAtomsCollected(unsigned int collected, unsigned int total) override;
    virtual void onCharacterDie(sg::SGObject* sender);
    virtual void onCharacterWin(sg::SGObject* sender);
    // The sender is a boxed bool: connected hides the controller.
    virtual void onControllerNotification(sg::SGObject* sender);

    // The head-up display, rebuilt only when something it shows changed.
    void update(float dt) override;
    // Covered, then uncovered over 1.1 s while the game already runs.
    void onEnterBefore() override;
    // Posts pad button 8 pressed.
    sg::SGFiniteTimeAction* createPressButtonDebugAction(unsigned int event) override;
    // Stops the game at once; the action shows the pause panel and hands it
    // the way back.
    sg::SGFiniteTimeAction* createPressButtonPauseAction(unsigned int event) override;

    unsigned int getAtomsCollected() const { return _atomsCollected; }
    unsigned int getAtomsTotal() const { return _atomsTotal; }
    unsigned int getElapsedSeconds() const { return _elapsedSeconds; }
    unsigned int getTargetTime() const { return _targetTime; }
    bool isMoleculeCollected() const { return _moleculeCollected; }
    bool isHudDirty() const { return _hudDirty; }

private:
    // This node or its nearest ancestor that is a level layer.
    QZLevelLayer* findLevelLayer();
    // The innermost visible panel, with the button back presses there; null
    // for the screen itself.
    QZNodeBase* activePanel(sg::extension::SGControlButton** back);

    unsigned int _world = 0;
    unsigned int _stage = 0;
    unsigned int _atomsCollected = 0;
    unsigned int _atomsTotal = 0;
    unsigned int _elapsedSeconds = 0;
    unsigned int _targetTime = 0;
    bool _moleculeCollected = false;
    bool _hudDirty = true;
};

} // namespace quenza
