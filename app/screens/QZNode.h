#pragma once

// QZNode joins the screen mix-in to an engine node class (layer, plain node
// or sprite) and wires it into the node's life: initialisation, entering and
// leaving, visibility, the back key and the binding of button selectors. Its
// Loader makes the screen class T for the layout reader. A screen's header
// needs no more: the engine loaders, and the action, button and label classes
// its members name (declared).
#include <string>

#include "app/screens/QZMemberBinding.h"
#include "app/screens/QZNodeBase.h"
#include "engine/base/SGLog.h"
#include "engine/layers/SGLayer.h"
#include "extensions/layout-reader/SGStandardLoaders.h"

namespace quenza {

template <typename Base, typename BaseLoader> class QZNode : public Base, public QZNodeBase
{
public:
    bool init() override
    {
        if (!Base::init()) {
            return false;
        }
        return QZNodeBase::init();
    }

    void setVisible(bool visible) override
    {
        Base::setVisible(visible);
        setFocusButton(getFocusButton());
    }

    void onEnter() override
    {
        onEnterBefore();
        Base::onEnter();
        setFocusButton(getFocusButton());
    }

    void onEnterTransitionDidFinish() override
    {
        Base::onEnterTransitionDidFinish();
        if (auto* layer = dynamic_cast<sg::SGLayer*>(this)) {
            layer->setKeypadEnabled(true);
        }
        enableDispatchers(true);
        this->scheduleUpdate();
    }

    void onExitTransitionDidStart() override
    {
        this->unscheduleUpdate();
        if (auto* layer = dynamic_cast<sg::SGLayer*>(this)) {
            layer->setKeypadEnabled(false);
        }
        enableDispatchers(false);
        Base::onExitTransitionDidStart();
    }

    void onExit() override { Base::onExit(); }

    // Each screen's preparation before it enters.
    virtual void onEnterBefore() = 0;

    void keyBackClicked() override { QZNodeBase::keyBackClicked(); }
    void keyMenuClicked() override { QZNodeBase::keyMenuClicked(); }

    // The one selector a layout may bind a control to.
    virtual void onPressButton(sg::SGObject* sender, sg::extension::SGControlEvent event)
    {
        handlePressButton(sender, event);
    }

    // Anything but "onPressButton" on this node is logged and bound to
    // nothing, so a faulty layout still reads.
    sg::extension::SEL_SGControlHandler onResolveSGBSGControlSelector(
        sg::SGObject* target, const char* selectorName) override
    {
        const std::string name = selectorName != nullptr ? selectorName : "";
        if (target == static_cast<sg::SGObject*>(this) && name == "onPressButton") {
            return sgcontrol_selector(QZNode::onPressButton);
        }
        sg::SGLog("onResolveSGBSGControlSelector: %s (not bound)", name.c_str());
        return nullptr;
    }

protected:
    // A Base class's member binding: its members listed in member order.
    bool bindMembers(sg::SGObject* target, const char* name, sg::SGNode* node,
                     std::initializer_list<QZMember> members)
    {
        return quenza::bindMembers(this, target, name, node, members);
    }

public:
    // Builds T: new, then init; null (and deleted) when init fails.
    template <typename T> class Loader : public BaseLoader
    {
    public:
        SG_LOADER_CREATE_FUNC(Loader);

    protected:
        sg::SGNode* createSGNode(sg::SGNode*, sg::extension::SGBReader*) override
        {
            return sg::sgCreate<T>();
        }
    };
};

} // namespace quenza
