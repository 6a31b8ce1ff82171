#pragma once

// Stands between a menu and a scene that takes long to build: shows a
// waiting text, builds the next scene 0.1 s after entering, then goes on at
// once, or with help shows a ready text and waits for the button or Return.
// A builder that gives no scene is logged and leads back to the stage
// selection.
#include <functional>

#include "app/scenes/QZActions.h"
#include "app/screens/QZKeyboardDispatcher.h"
#include "app/screens/QZNode.h"
#include "engine/base/SGRef.h"
#include "engine/scene/SGScene.h"

namespace quenza {

class QZDesktopHelpNode;
class QZMobileHelpNode;

class QZLoadingLayerBase : public QZNode<sg::SGLayer, sg::extension::SGLayerLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButton() { return _button; }
    virtual QZLabelTTF* getLabelReady() { return _labelReady; }
    virtual QZLabelTTF* getLabelWait() { return _labelWait; }
    virtual sg::SGNode* getNodeBackground() { return _nodeBackground; }
    virtual QZDesktopHelpNode* getNodeHelpDesktop() { return _nodeHelpDesktop; }
    virtual QZMobileHelpNode* getNodeHelpMobile() { return _nodeHelpMobile; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    virtual sg::SGFiniteTimeAction* createPressButtonAction(unsigned int event) = 0;

private:
    sg::extension::SGControlButton* _button = nullptr;
    QZLabelTTF* _labelReady = nullptr;
    QZLabelTTF* _labelWait = nullptr;
    sg::SGNode* _nodeBackground = nullptr;
    QZDesktopHelpNode* _nodeHelpDesktop = nullptr;
    QZMobileHelpNode* _nodeHelpMobile = nullptr;
};

class QZLoadingLayer : public QZLoadingLayerBase, public QZKeyboardListener, public QZLoadingScreen
{
public:
    using QZLoadingLayerBase::createPressButtonAction;

    virtual bool isShowHelp() { return _showHelp; }
    void setShowHelp(bool show) override;
    virtual std::function<sg::SGScene*()> getSceneBuilder() { return _sceneBuilder; }
    void setSceneBuilder(const std::function<sg::SGScene*()>& builder) override;
    // The built next scene (the framework's getScene is the owning scene).
    virtual sg::SGScene* getNextScene() { return _scene.get(); }
    virtual void setNextScene(sg::SGScene* scene);

    void onEnterBefore() override;
    sg::SGFiniteTimeAction* createPressButtonAction(unsigned int event) override;
    void onEnterKey(bool pressed) override;

private:
    void build();

    bool _showHelp = false;
    std::function<sg::SGScene*()> _sceneBuilder;
    sg::SGRef<sg::SGScene> _scene;
};

} // namespace quenza
