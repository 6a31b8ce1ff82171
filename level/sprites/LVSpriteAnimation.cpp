// Frame animations of a level sprite. Declared; the bodies come with the frame animations.
#include "engine/base/SGGeometry.h"
#include "level/sprites/LVSprite.h"

void LVSprite::prepareAnimationNamed(const std::string&, const std::string&) {}
void LVSprite::loadAnimationsInformation(sg::SGDictionary*) {}
void LVSprite::playAnimation() {}
void LVSprite::pauseAnimation() {}
void LVSprite::restartAnimation() {}
bool LVSprite::isAnimationPaused() { return false; }
void LVSprite::stopAnimation() {}
std::string LVSprite::animationName() { return std::string(); }
int LVSprite::numberOfFrames() { return -1; }
float LVSprite::animationDelayPerUnit() { return 0.0f; }
void LVSprite::setAnimationDelayPerUnit(float) {}
float LVSprite::animationDuration() { return 0.0f; }
void LVSprite::setFrame(int) {}
int LVSprite::currentFrame() { return -1; }
void LVSprite::nextFrame() {}
void LVSprite::prevFrame() {}
void LVSprite::nextFrameAndRepeat() {}
void LVSprite::prevFrameAndRepeat() {}
bool LVSprite::isAtLastFrame() { return false; }
sg::SGArray* LVSprite::frameInfoKeys() { return nullptr; }
float LVSprite::frameInfoFloat(const std::string&) { return -1.0f; }
std::string LVSprite::frameInfoString(const std::string&) { return std::string(); }
bool LVSprite::frameInfoBool(const std::string&) { return false; }
int LVSprite::frameInfoInt(const std::string&) { return 0; }
sg::SGPoint LVSprite::frameInfoPoint(const std::string&) { return sg::SGPoint(); }
sg::SGRect LVSprite::frameInfoRect(const std::string&) { return sg::SGRect(); }
void LVSprite::setAnimationHasEndedObserver(sg::SGObject*, sg::SEL_SGCallFuncO) {}
void LVSprite::setAnimationFrameObserver(sg::SGObject*, sg::SEL_SGCallFuncO) {}
void LVSprite::setAnimationHasEndedAllRepetitionsObserver(sg::SGObject*, sg::SEL_SGCallFuncO) {}
void LVSprite::removeAnimationHasEndedObserver() {}
void LVSprite::removeAnimationFrameObserver() {}
void LVSprite::removeAnimationHasEndedAllRepetitionsObserver() {}
void LVSprite::setGlobalAnimationHasEndedObserver(sg::SGObject*, sg::SEL_SGCallFuncO) {}
void LVSprite::setGlobalAnimationFrameObserver(sg::SGObject*, sg::SEL_SGCallFuncO) {}
void LVSprite::setGlobalAnimationHasEndedAllRepetitionsObserver(sg::SGObject*,
                                                                sg::SEL_SGCallFuncO)
{
}
void LVSprite::removeGlobalAnimationHasEndedObserver(sg::SGObject*) {}
void LVSprite::removeGlobalAnimationFrameObserver(sg::SGObject*) {}
void LVSprite::removeGlobalAnimationHasEndedAllRepetitionsObserver(sg::SGObject*) {}
