#pragma once

// The opening story: up to nine texts, played by the layout's own timeline,
// and one button (or Return, or Escape) on to the title screen.
#include "app/screens/QZKeyboardDispatcher.h"
#include "app/screens/QZNode.h"

namespace quenza {

class QZStoryLayerBase : public QZNode<sg::SGLayer, sg::extension::SGLayerLoader>
{
public:
    // There is no "label02".
    static const char* const kLabelNames[9];

    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButton() { return _button; }
    virtual QZLabelTTF* getLabel(const std::string& member);
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    virtual sg::SGFiniteTimeAction* createPressButtonAction(unsigned int event) = 0;

private:
    sg::extension::SGControlButton* _button = nullptr;
    QZLabelTTF* _labels[9] = {};
};

class QZStoryLayer : public QZStoryLayerBase, public QZKeyboardListener, public QZFocusButtonHandler
{
public:
    using QZStoryLayerBase::createPressButtonAction;
    void onEnterBefore() override;
    sg::SGFiniteTimeAction* createPressButtonAction(unsigned int event) override;
    void onEnterKey(bool pressed) override;
    void onBackKey(bool pressed) override { onEnterKey(pressed); }
    sg::extension::SGControlButton* getDefaultFocusButton() override { return getButton(); }
    sg::extension::SGControlButton* getNextFocusButton(sg::extension::SGControlButton*, bool) override
    {
        return getButton();
    }
};

} // namespace quenza
