#pragma once

// A badge icon (atoms, molecule or time) shown as earned or not: a button
// inside the icon shows the earned state with its highlighted image and the
// missing one with its normal image. The icon keeps the button disabled, so
// touches never reach it.
#include "app/screens/QZNode.h"
#include "engine/sprites/SGSprite.h"

namespace quenza {

class QZIconNodeBase : public QZNode<sg::SGSprite, sg::extension::SGSpriteLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButton() { return _button; }
    // Only "button", for this node itself.
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    void onNodeLoaded(sg::SGNode*, sg::extension::SGNodeLoader*) override {}
    virtual sg::SGFiniteTimeAction* createPressButtonAction(unsigned int event) = 0;

private:
    sg::extension::SGControlButton* _button = nullptr;
};

class QZIconNode : public QZIconNodeBase
{
public:
    using QZIconNodeBase::createPressButtonAction;

    virtual bool isActive() { return _active; }
    // Lights the badge (or not) and keeps the button disabled.
    virtual void setActive(bool active);

    void onEnterBefore() override {}
    // A press of a button the layout left enabled does nothing.
    sg::SGFiniteTimeAction* createPressButtonAction(unsigned int) override { return nullptr; }

private:
    bool _active = false;
};

} // namespace quenza
