/*
 * Leaves the start scene for the first real screen by running an action from one of two factories
 * held in file-wide variables. The factories must be set before the queued callback runs, as the
 * choice is made once per entry.
 */
#include "app/startup/QZApplicationScene.h"

#include "app/context/QZApplicationContext.h"
#include "engine/actions/SGActionInstant.h"
#include "engine/base/SGLog.h"

namespace quenza {

namespace {

QZApplicationScene::ScreenAction s_showStory;
QZApplicationScene::ScreenAction s_showDisplay;

} // namespace

void QZApplicationScene::setFirstScreenActions(ScreenAction showStory, ScreenAction showDisplay)
{
    s_showStory = std::move(showStory);
    s_showDisplay = std::move(showDisplay);
}

void QZApplicationScene::onEnter()
{
    sg::SGScene::onEnter();
    runAction(sg::SGCallFunc::create(this, sg_callfunc_selector(QZApplicationScene::showFirstScene)));
}

void QZApplicationScene::showFirstScene()
{
    QZApplicationContext* context = QZApplicationContext::instance();
    // Without a context the mode counts as not guessed, which leads to the display screen.
    const bool guessed = context != nullptr && context->isDisplayNameGuessed();
    const ScreenAction& show = guessed ? s_showStory : s_showDisplay;
    // Calling an empty std::function would throw, so an unset factory becomes null.
    sg::SGAction* action = show ? show() : nullptr;
    if (action == nullptr) {
        sg::SGLog("first scene: no %s screen to show yet", guessed ? "story" : "display");
        return;
    }
    runAction(action);
}

} // namespace quenza
