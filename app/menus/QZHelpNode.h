#pragma once

// The help panel: what the game is about, what atoms, molecules and the clock
// mean, and the controls, shown over its opener's main part until Back. The
// controls are one of two small nodes, for a desktop or a mobile device; the
// loading screen shows those two on their own.
#include "app/screens/QZNode.h"

namespace quenza {

class QZDesktopHelpNodeBase : public QZNode<sg::SGNode, sg::extension::SGNodeLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject*, unsigned int) override
    {
        return nullptr;
    }
    virtual QZLabelTTF* getLabelHelpDesktop() { return _labelHelpDesktop; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;

private:
    QZLabelTTF* _labelHelpDesktop = nullptr;
};

class QZDesktopHelpNode : public QZDesktopHelpNodeBase
{
public:
    void onEnterBefore() override {}
};

class QZMobileHelpNodeBase : public QZNode<sg::SGNode, sg::extension::SGNodeLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject*, unsigned int) override
    {
        return nullptr;
    }
    virtual QZLabelTTF* getLabelHelpMobileJump() { return _labelHelpMobileJump; }
    virtual QZLabelTTF* getLabelHelpMobileWalk() { return _labelHelpMobileWalk; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;

private:
    QZLabelTTF* _labelHelpMobileJump = nullptr;
    QZLabelTTF* _labelHelpMobileWalk = nullptr;
};

class QZMobileHelpNode : public QZMobileHelpNodeBase
{
public:
    void onEnterBefore() override {}
};

class QZHelpNodeBase : public QZNode<sg::SGNode, sg::extension::SGNodeLoader>
{
public:
    // The labels in the order of the layout's members.
    static const char* const kLabelNames[6];

    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButtonBack() { return _buttonBack; }
    // The label bound under the member name, or null.
    virtual QZLabelTTF* getLabel(const std::string& member);
    virtual QZDesktopHelpNode* getNodeHelpDesktop() { return _nodeHelpDesktop; }
    virtual QZMobileHelpNode* getNodeHelpMobile() { return _nodeHelpMobile; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    virtual sg::SGFiniteTimeAction* createPressButtonBackAction(unsigned int event) = 0;

private:
    sg::extension::SGControlButton* _buttonBack = nullptr;
    QZLabelTTF* _labels[6] = {};
    QZDesktopHelpNode* _nodeHelpDesktop = nullptr;
    QZMobileHelpNode* _nodeHelpMobile = nullptr;
};

class QZHelpNode : public QZHelpNodeBase, public QZFocusButtonHandler
{
public:
    // The node hidden while the help shows; set by the opener.
    virtual sg::SGNode* getMainNode() { return _mainNode; }
    virtual void setMainNode(sg::SGNode* node) { _mainNode = node; }

    // At once: the main node the other way round, then the focus re-applied.
    void setVisible(bool visible) override;
    // The control help of this kind of device.
    void onEnterBefore() override;
    sg::SGFiniteTimeAction* createPressButtonBackAction(unsigned int event) override;
    sg::extension::SGControlButton* getDefaultFocusButton() override { return getButtonBack(); }
    sg::extension::SGControlButton* getNextFocusButton(sg::extension::SGControlButton*, bool) override
    {
        return getButtonBack();
    }

private:
    sg::SGNode* _mainNode = nullptr; // not retained: part of the opener's tree
};

} // namespace quenza
