#pragma once

// The settings screen: shows the options panel or the about panel, as the
// scene change chose, and routes the keys to the innermost visible panel.
#include "app/scenes/QZActions.h"
#include "app/screens/QZKeyboardDispatcher.h"
#include "app/screens/QZNode.h"

namespace quenza {

class QZAboutNode;
class QZOptionsNode;

class QZSettingsLayerBase : public QZNode<sg::SGLayer, sg::extension::SGLayerLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject*, unsigned int) override
    {
        return nullptr;
    }
    virtual QZAboutNode* getNodeAbout() { return _nodeAbout; }
    virtual QZOptionsNode* getNodeOptions() { return _nodeOptions; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;

private:
    QZAboutNode* _nodeAbout = nullptr;
    QZOptionsNode* _nodeOptions = nullptr;
};

class QZSettingsLayer : public QZSettingsLayerBase,
                        public QZKeyboardListener,
                        public QZFocusButtonHandler,
                        public QZSettingsScreen
{
public:
    virtual bool isShowOptions() { return _showOptions; }
    void setShowOptions(bool show) override { _showOptions = show; }

    void onEnterBefore() override;
    void onEnterKey(bool pressed) override;
    void onBackKey(bool pressed) override;
    void onLeftKey(bool pressed) override;
    void onRightKey(bool pressed) override;
    void onUpKey(bool pressed) override { onLeftKey(pressed); }
    void onDownKey(bool pressed) override { onRightKey(pressed); }
    sg::extension::SGControlButton* getDefaultFocusButton() override { return nullptr; }
    sg::extension::SGControlButton* getNextFocusButton(sg::extension::SGControlButton* current,
                                                       bool forward) override;

private:
    // The innermost visible panel and its back button; null for none.
    QZNodeBase* active(sg::extension::SGControlButton** back);
    bool _showOptions = true;
};

} // namespace quenza
