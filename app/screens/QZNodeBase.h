#pragma once

// What every screen and panel of the game shares, whatever engine node it is:
// it receives the layout reader's bindings, hears the saved-progress walk,
// keeps the keyboard focus among its buttons, owns its keyboard, checkpoint
// and item dispatchers, and turns button presses into actions. QZNode joins
// it to an engine node class.
#include <functional>

#include "app/screens/QZPausableNode.h"
#include "engine/base/SGRef.h"
#include "extensions/layout-reader/SGBInterfaces.h"
#include "game/commons/audio.h"
#include "game/user/user.h"

namespace sg {
class SGFiniteTimeAction;
class SGObject;
namespace extension {
class SGControlButton;
}
} // namespace sg

namespace quenza {

class QZOwningScene;
class QZKeyboardDispatcher;
class QZCheckpointEventDispatcher;
class QZItemEventDispatcher;

// Screens with keyboard focus say which button comes first and which next.
class QZFocusButtonHandler
{
public:
    virtual sg::extension::SGControlButton* getDefaultFocusButton() = 0;
    // Null: the focus stays.
    virtual sg::extension::SGControlButton* getNextFocusButton(
        sg::extension::SGControlButton* current, bool forward) = 0;

protected:
    ~QZFocusButtonHandler() = default;
};

class QZNodeBase : public sg::extension::SGBMemberVariableAssigner,
                   public sg::extension::SGBSelectorResolver,
                   public sg::extension::SGNodeLoaderListener,
                   public pibo::user::visitor,
                   public QZPausableNode,
                   public pibo::commons::audio_owner
{
public:
    QZNodeBase();
    ~QZNodeBase() override;

    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* memberVariableName,
                                   sg::SGNode* node) override;
    // "touchEnabled" switches a layer's touches; never claims the property.
    bool onAssignSGBCustomProperty(sg::SGObject* target, const char* memberVariableName,
                                   sg::extension::SGBValue* value) override;
    sg::SEL_MenuHandler onResolveSGBSGMenuItemSelector(sg::SGObject*, const char*) override
    {
        return nullptr;
    }
    sg::SEL_SGCallFuncN onResolveSGBSGCallFuncSelector(sg::SGObject*, const char*) override
    {
        return nullptr;
    }
    sg::extension::SEL_SGControlHandler onResolveSGBSGControlSelector(sg::SGObject*,
                                                                      const char*) override
    {
        return nullptr;
    }
    void onNodeLoaded(sg::SGNode*, sg::extension::SGNodeLoader*) override {}

    // On (the default): a pressed button is busy until its action starts.
    virtual bool isLocked() { return _locked; }
    virtual void setLocked(bool locked) { _locked = locked; }
    // Without a focus button a focus handler's default is taken (highlighted).
    virtual sg::extension::SGControlButton* getFocusButton();
    virtual void setFocusButton(sg::extension::SGControlButton* button);
    // The nearest scene above the node that holds screens, cached once found.
    virtual QZOwningScene* getScene();
    virtual QZKeyboardDispatcher* getKeyboardDispatcher() { return _keyboardDispatcher; }
    virtual void setKeyboardDispatcher(QZKeyboardDispatcher* dispatcher);
    virtual QZCheckpointEventDispatcher* getCheckpointEventDispatcher()
    {
        return _checkpointDispatcher;
    }
    virtual void setCheckpointEventDispatcher(QZCheckpointEventDispatcher* dispatcher);
    virtual QZItemEventDispatcher* getItemEventDispatcher() { return _itemDispatcher; }
    virtual void setItemEventDispatcher(QZItemEventDispatcher* dispatcher);
    // Back: pad button 3 pressed. Menu: nothing.
    virtual void keyBackClicked();
    virtual void keyMenuClicked() {}
    // The busy check, click and the screen's action for the button.
    virtual void handlePressButton(sg::SGObject* sender, unsigned int event);
    // The action of a pressed button (autoreleased), or null for none.
    virtual sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender,
                                                            unsigned int event) = 0;

    // Pauses or resumes the scene holding this node.
    void setOwningScenePaused(bool paused) override;
    // The audio node of the scene holding this node, for the level objects below it.
    pibo::commons::audio* getAudio() override;

    // Creates the three dispatchers (disabled).
    bool init();
    using Function = std::function<void(sg::SGObject*)>;
    sg::SGFiniteTimeAction* createFunctionalAction(const Function& function,
                                                   sg::SGObject* argument);
    void runFunctionalAction(const Function& function, sg::SGObject* argument);
    // Only with a focus handler: to the next enabled button.
    void moveFocus(bool forward);
    // An enabled focus button gets touch-up-inside, as from a click.
    void pressFocusedButton();
    // -1 when not a node; else the node's place among its parent's children.
    int getChildIndex();

protected:
    // For the dispatchers and the walk up to the scene.
    sg::SGNode* asNode();
    // Switched with the scene's transitions.
    void enableDispatchers(bool enabled);

private:
    bool _locked = true;
    sg::extension::SGControlButton* _focusButton = nullptr;
    QZOwningScene* _scene = nullptr;
    sg::SGRef<QZKeyboardDispatcher> _keyboardDispatcher;
    sg::SGRef<QZCheckpointEventDispatcher> _checkpointDispatcher;
    sg::SGRef<QZItemEventDispatcher> _itemDispatcher;
};

} // namespace quenza
