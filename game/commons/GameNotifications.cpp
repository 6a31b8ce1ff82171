/*
 * Wraps the engine's shared notification centre so that callers neither spell a notification name
 * nor touch the centre. Adding, removing and posting for one event all use the same constant,
 * which is what ties them together. Registrations are separate for each event: a target that
 * observes both death and win has to be removed from both.
 */
#include "game/commons/GameNotifications.h"

#include "engine/base/SGBool.h"

// A const pointer at namespace scope has internal linkage by default; the extern declarations in
// the included header make these visible to other sources.
const char* const kCharacterDieNotification = "CharacterDieNotification";
const char* const kCharacterWinNotification = "CharacterWinNotification";
const char* const kControllerNotification = "ControllerNotification";

namespace {

sg::SGNotificationCenter* centre()
{
    return sg::SGNotificationCenter::sharedNotificationCenter();
}

} // namespace

void addCharacterDieObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector)
{
    centre()->addObserver(target, selector, kCharacterDieNotification, nullptr);
}

void removeCharacterDieObserver(sg::SGObject* target)
{
    centre()->removeObserver(target, kCharacterDieNotification);
}

void addCharacterWinObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector)
{
    centre()->addObserver(target, selector, kCharacterWinNotification, nullptr);
}

void removeCharacterWinObserver(sg::SGObject* target)
{
    centre()->removeObserver(target, kCharacterWinNotification);
}

void addControllerObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector)
{
    centre()->addObserver(target, selector, kControllerNotification, nullptr);
}

void removeControllerObserver(sg::SGObject* target)
{
    centre()->removeObserver(target, kControllerNotification);
}

void postCharacterDieNotification()
{
    centre()->postNotification(kCharacterDieNotification);
}

void postCharacterWinNotification()
{
    centre()->postNotification(kCharacterWinNotification);
}

void postControllerNotification(bool connected)
{
    // The flag travels in the sender argument, so a handler has to read its argument as an SGBool.
    centre()->postNotification(kControllerNotification, sg::SGBool::create(connected));
}
