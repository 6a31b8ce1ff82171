// Path movement of a level sprite. Declared; the bodies come with the path movement.
#include "level/sprites/LVSprite.h"

void LVSprite::loadPathMovementInformation(sg::SGDictionary*) {}
void LVSprite::prepareMovementOnPathWithUniqueName(const std::string&) {}
void LVSprite::startPathMovement() {}
void LVSprite::pausePathMovement() {}
void LVSprite::restartPathMovement() {}
void LVSprite::stopPathMovement() {}
void LVSprite::setPathMovementSpeed(float) {}
float LVSprite::pathMovementSpeed() { return 0.0f; }
void LVSprite::setPathMovementStartPoint(int) {}
int LVSprite::pathMovementStartPoint() { return 2; }
void LVSprite::setPathMovementIsCyclic(bool) {}
bool LVSprite::pathMovementIsCyclic() { return false; }
void LVSprite::setPathMovementRestartsAtOtherEnd(bool) {}
bool LVSprite::pathMovementRestartsAtOtherEnd() { return false; }
void LVSprite::setPathMovementOrientation(int) {}
int LVSprite::pathMovementOrientation() { return 3; }
void LVSprite::setPathMovementFlipXAtEnd(bool) {}
bool LVSprite::pathMovementFlipXAtEnd() { return false; }
void LVSprite::setPathMovementFlipYAtEnd(bool) {}
bool LVSprite::pathMovementFlipYAtEnd() { return false; }
void LVSprite::setPathMovementRelative(bool) {}
bool LVSprite::pathMovementRelative() { return false; }
void LVSprite::setPathMovementHasEndedObserver(sg::SGObject*, sg::SEL_SGCallFuncO) {}
void LVSprite::setPathMovementHasChangedPointObserver(sg::SGObject*, sg::SEL_SGCallFuncO) {}
void LVSprite::removePathMovementHasEndedObserver() {}
void LVSprite::removePathMovementHasChangedPointObserver() {}
void LVSprite::setGlobalPathMovementHasEndedObserver(sg::SGObject*, sg::SEL_SGCallFuncO) {}
void LVSprite::setGlobalPathMovementHasChangedPointObserver(sg::SGObject*, sg::SEL_SGCallFuncO)
{
}
void LVSprite::removeGlobalPathMovementHasEndedObserver(sg::SGObject*) {}
void LVSprite::removeGlobalPathMovementHasChangedPointObserver(sg::SGObject*) {}
