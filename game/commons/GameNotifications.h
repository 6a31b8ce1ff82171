#pragma once

// The game's three named notifications through the engine's notification
// centre: the hero's death and win (posted with no sender) and the game
// controller's connection (its sender a boxed bool).
#include "engine/scene/SGNotificationCenter.h"

extern const char* const kCharacterDieNotification;
extern const char* const kCharacterWinNotification;
extern const char* const kControllerNotification;

void addCharacterDieObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector);
void removeCharacterDieObserver(sg::SGObject* target);
void addCharacterWinObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector);
void removeCharacterWinObserver(sg::SGObject* target);
void addControllerObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector);
void removeControllerObserver(sg::SGObject* target);

void postCharacterDieNotification();
void postCharacterWinNotification();
void postControllerNotification(bool connected);
