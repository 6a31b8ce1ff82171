#pragma once

// The credits twice: the credits screen after the last stage (end music, Back
// to the title screen) and the credits panel of the about panel, shown over
// its main part until Back. Both only show the scene's texts.
#include "app/screens/QZKeyboardDispatcher.h"
#include "app/screens/QZNode.h"

namespace quenza {

class QZCreditsLayerBase : public QZNode<sg::SGLayer, sg::extension::SGLayerLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButtonBack() { return _buttonBack; }
    virtual QZLabelTTF* getLabelCredits() { return _labelCredits; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    virtual sg::SGFiniteTimeAction* createPressButtonBackAction(unsigned int event) = 0;

private:
    sg::extension::SGControlButton* _buttonBack = nullptr;
    QZLabelTTF* _labelCredits = nullptr;
};

class QZCreditsLayer : public QZCreditsLayerBase, public QZKeyboardListener
{
public:
    void onEnterBefore() override;
    sg::SGFiniteTimeAction* createPressButtonBackAction(unsigned int event) override;
    // Both press Back when it is enabled, as a click would.
    void onEnterKey(bool pressed) override;
    void onBackKey(bool pressed) override { onEnterKey(pressed); }
};

class QZCreditsNodeBase : public QZNode<sg::SGLayer, sg::extension::SGLayerLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButtonBack() { return _buttonBack; }
    virtual QZLabelTTF* getLabelCreditsText() { return _labelCreditsText; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    virtual sg::SGFiniteTimeAction* createPressButtonBackAction(unsigned int event) = 0;

private:
    sg::extension::SGControlButton* _buttonBack = nullptr;
    QZLabelTTF* _labelCreditsText = nullptr;
};

// Has no keys of its own: the settings screen routes them here while it shows.
class QZCreditsNode : public QZCreditsNodeBase, public QZFocusButtonHandler
{
public:
    // The node hidden while the credits show; set by the about panel.
    virtual sg::SGNode* getMainNode() { return _mainNode; }
    virtual void setMainNode(sg::SGNode* node) { _mainNode = node; }

    // At once: the main node the other way round, then the focus re-applied.
    void setVisible(bool visible) override;
    void onEnterBefore() override {}
    sg::SGFiniteTimeAction* createPressButtonBackAction(unsigned int event) override;
    sg::extension::SGControlButton* getDefaultFocusButton() override { return getButtonBack(); }
    sg::extension::SGControlButton* getNextFocusButton(sg::extension::SGControlButton* current,
                                                       bool) override
    {
        return current;
    }

private:
    sg::SGNode* _mainNode = nullptr; // not retained: part of the about panel
};

} // namespace quenza
