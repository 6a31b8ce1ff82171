/*
 * Ties a level sprite to its scene's sound, its particle effect and its animation. Entering the
 * stage finds the audio node in the ancestors; update then starts, moves or stops the positional
 * sound by its distance from the window centre, and exit stops it while the node is still known.
 * postInit puts the effect into the enclosing layer, and update keeps it on the sprite. One
 * animation is held at a time, and replacing it also drops the end observer that belonged to the
 * old one.
 */
#include "game/sprites/GameSpriteBase.h"

#include <cmath>

#include "engine/base/SGRef.h"
#include "engine/files/SGFileUtils.h"
#include "engine/layers/SGLayer.h"
#include "engine/particles/SGParticleSystemQuad.h"
#include "engine/scene/SGDirector.h"
#include "game/commons/audio.h"
#include "level/custom-classes/LVCustomClasses.h"
#include "level/loader/LevelLoader.h"
#include "level/sprites/LVBatch.h"
#include "level/sprites/LVFixture.h"

namespace {

const std::map<std::string, unsigned int>& blendFactors()
{
    static const std::map<std::string, unsigned int> factors = {
        {"GL_ZERO", 0},
        {"GL_ONE", 1},
        {"GL_SRC_COLOR", 0x300},
        {"GL_ONE_MINUS_SRC_COLOR", 0x301},
        {"GL_SRC_ALPHA", 0x302},
        {"GL_ONE_MINUS_SRC_ALPHA", 0x303},
        {"GL_DST_ALPHA", 0x304},
        {"GL_ONE_MINUS_DST_ALPHA", 0x305},
        {"GL_DST_COLOR", 0x306},
        {"GL_ONE_MINUS_DST_COLOR", 0x307},
        {"GL_SRC_ALPHA_SATURATE", 0x308},
    };
    return factors;
}

// The sound of the scene the node is in: that of the nearest node, itself or an ancestor,
// that owns one (a screen gives its scene's audio node to its subtree).
pibo::commons::audio* audioAbove(sg::SGNode* node)
{
    for (; node != nullptr; node = node->getParent()) {
        if (auto* owner = dynamic_cast<pibo::commons::audio_owner*>(node)) {
            return owner->getAudio();
        }
    }
    return nullptr;
}

} // namespace

// Animation holder.

GameSpriteBase::playing_animation::playing_animation(LVSprite* sprite,
                                                     const std::string& animation,
                                                     const std::string& document)
    : m_sprite(sprite), m_name(animation), m_document(document)
{
    // The animation has to be prepared before it is played, as playAnimation takes no name.
    m_sprite->prepareAnimationNamed(m_name, m_document);
    m_sprite->playAnimation();
}

GameSpriteBase::playing_animation::~playing_animation()
{
    m_sprite->stopAnimation();
}

void GameSpriteBase::playing_animation::pause()
{
    m_sprite->pauseAnimation();
}

void GameSpriteBase::playing_animation::restart()
{
    m_sprite->restartAnimation();
}

bool GameSpriteBase::playing_animation::isPaused() const
{
    return m_sprite->isAnimationPaused();
}

void GameSpriteBase::animation_holder::replace(const char* animation,
                                               const std::string& document)
{
    // The old animation must go before the new one is made: its destructor calls stopAnimation on
    // the same sprite and would otherwise stop the animation just started.
    m_current.reset();
    if (animation != nullptr) {
        m_current.reset(new playing_animation(m_sprite, animation, document));
    }
}

void GameSpriteBase::animation_observer::handle(sg::SGObject* sprite)
{
    if (m_fired) {
        return;
    }
    // Set before the callback runs, so that an end reported during the callback is ignored too.
    m_fired = true;
    if (m_callback != nullptr) {
        m_callback(sprite);
    }
}

// The sprite.

GameSpriteBase::GameSpriteBase() : m_animation(this) {}

GameSpriteBase::~GameSpriteBase()
{
    // Stopping needs the audio node, so this comes before the pointer is cleared.
    stopPositionalSound();
    m_audioNode = nullptr;
    m_animation.replace(nullptr, std::string());
    // The centre must not keep an observer that is about to go.
    removeAnimationHasEndedObserver();
    m_animationObservers.removeAllObjects();
    m_soundName.clear();
}

void GameSpriteBase::hit(float) {}

std::string GameSpriteBase::particleName()
{
    return std::string();
}

std::string GameSpriteBase::particlePositionType()
{
    return "relative";
}

int GameSpriteBase::particleZOrder()
{
    return 0;
}

pibo::commons::audio* GameSpriteBase::getAudioNode()
{
    return m_audioNode;
}

void GameSpriteBase::setAudioNode(pibo::commons::audio* node)
{
    // Setting the same node again leaves a playing sound alone; otherwise the sound is stopped on
    // the old node, which gave out the id.
    if (node != m_audioNode) {
        // An id means nothing to another node.
        stopPositionalSound();
    }
    m_audioNode = node;
}

bool GameSpriteBase::initWithDictionary(sg::SGDictionary* dictionary)
{
    return LVSprite::initWithDictionary(dictionary);
}

bool GameSpriteBase::blendFactorNamed(const std::string& name, unsigned int& factor)
{
    const auto& factors = blendFactors();
    auto found = factors.find(name);
    if (found == factors.end()) {
        // The factor is left as it was, which lets the caller keep its current value for an
        // unknown name.
        return false;
    }
    factor = found->second;
    return true;
}

int GameSpriteBase::particlePositionTypeNamed(const std::string& name)
{
    static const std::map<std::string, int> types = {
        {"free", sg::kSGPositionTypeFree},
        {"relative", sg::kSGPositionTypeRelative},
        {"grouped", sg::kSGPositionTypeGrouped},
    };
    auto found = types.find(name);
    // An unknown name falls back to relative, the same type that particlePositionType gives by
    // default.
    return found == types.end() ? sg::kSGPositionTypeRelative : found->second;
}

bool GameSpriteBase::initBatchSpriteWithDictionary(sg::SGDictionary* dictionary, LVBatch* batch)
{
    if (batch != nullptr) {
        if (auto* blend = dynamic_cast<LVBlendInfo*>(batch->userInfo())) {
            // Starting from the batch's present function lets source and destination change
            // independently: if only dst is a known name, src stays. The result applies to the
            // whole batch, not just to this sprite.
            sg::sgBlendFunc function = batch->getBlendFunc();
            unsigned int factor = 0;
            if (blendFactorNamed(blend->src, factor)) {
                function.src = factor;
            }
            if (blendFactorNamed(blend->dst, factor)) {
                function.dst = factor;
            }
            batch->setBlendFunc(function);
        }
    }
    return LVSprite::initBatchSpriteWithDictionary(dictionary, batch);
}

void GameSpriteBase::postInit()
{
    const std::string name = particleName();
    if (name.empty()) {
        return;
    }
    // The name comes from the level document: it may not lead out of the resource folders.
    const std::string file = "Particles/" + name + ".plist";
    // An empty path means that the effect cannot be used, and the sprite simply goes without one.
    if (sg::SGFileUtils::sharedFileUtils()->contentPathFromRelativeFile(file, "").empty()) {
        return;
    }
    const int type = particlePositionTypeNamed(particlePositionType());
    const int z = particleZOrder();
    sg::SGParticleSystemQuad* effect = sg::SGParticleSystemQuad::create(file.c_str());
    if (effect == nullptr) {
        return;
    }
    sg::SGLayer* layer = getLayer();
    if (layer == nullptr) {
        // Nothing would own the effect.
        return;
    }
    // Kept only once a layer is there to own the effect, so update does not move an effect that
    // was never added.
    m_particle = effect;
    effect->setPositionType(type);
    effect->setPosition(getPosition());
    layer->addChild(effect, z);
}

void GameSpriteBase::onEnter()
{
    LVSprite::onEnter();
    // The search climbs through the parents, so it has to wait until the sprite is in the scene.
    setAudioNode(audioAbove(this));
}

void GameSpriteBase::onExit()
{
    // Moving between a batch and a layer for an animation's texture is no exit.
    if (!isSwappingTexture()) {
        // Must precede clearing the node, or the sound could no longer be stopped.
        stopPositionalSound();
        m_audioNode = nullptr;
    }
    LVSprite::onExit();
}

void GameSpriteBase::stopPositionalSound()
{
    if (m_soundInstance != 0 && m_audioNode != nullptr) {
        m_audioNode->stopSound(m_soundInstance);
    }
    // Cleared even without a node, so a stale id is not used later.
    m_soundInstance = 0;
}

// Runs the positional sound as a small state machine. Inside the radius an instance is started
// once and then follows the body; when it ends by itself it is marked spent and not restarted.
// Outside, it is stopped and the mark is cleared, so coming back plays it again. A body at (9, 12)
// from the centre is exactly 15 m away and counts as outside.
void GameSpriteBase::update(float dt)
{
    LVSprite::update(dt);
    if (hasSound()) {
        // Only a sprite with a body carries a positional sound.
        if (m_body == nullptr || m_audioNode == nullptr) {
            stopPositionalSound();
        } else {
            const b2Vec2 p = getSoundPosition();
            if (p.Length() < kSoundDistance) {
                // This test precedes the start below, so a sound that has just ended is marked
                // spent instead of being started again in the same update.
                if (m_soundInstance != 0 && !m_audioNode->hasSound(m_soundInstance)) {
                    // A one-shot that has ended: the node has dropped it.
                    m_soundInstance = 0;
                    m_soundSpent = true;
                }
                if (m_soundInstance == 0 && !m_soundSpent) {
                    // The level's plane is laid flat for the audio node: level y goes in as the
                    // third coordinate, with 0 as the second.
                    m_soundInstance = m_audioNode->playSoundAt(m_soundName, p.x, 0.0f, p.y);
                } else if (m_soundInstance != 0) {
                    m_audioNode->setSoundPosition(m_soundInstance, p.x, 0.0f, p.y);
                }
            } else {
                stopPositionalSound();
                m_soundSpent = false;
            }
        }
    }
    if (m_particle != nullptr) {
        m_particle->setPosition(getPosition());
    }
}

void GameSpriteBase::setSound(const std::string& name)
{
    // A second name is ignored, so callers may offer one repeatedly without cutting off the sound
    // that plays.
    if (m_soundName.empty() && !name.empty()) {
        m_soundName = name;
        m_soundInstance = 0;
    }
}

void GameSpriteBase::setSoundParameters(const std::map<std::string, float>& parameters)
{
    // Parameters are not stored: those sent before the sound starts or after it stops are lost, so
    // a caller has to send them again.
    if (hasSound() && m_soundInstance != 0 && m_audioNode != nullptr) {
        m_audioNode->setSoundParameters(m_soundInstance, parameters);
    }
}

b2Vec2 GameSpriteBase::getSoundPosition()
{
    if (m_body == nullptr) {
        return b2Vec2(0.0f, 0.0f);
    }
    const sg::SGSize window = sg::SGDirector::sharedDirector()->getWinSize();
    sg::SGPoint centre(window.width * 0.5f, window.height * 0.5f);
    if (sg::SGLayer* layer = getLayer()) {
        // Converting into the layer's space accounts for its scroll and zoom, since the body's
        // position is in level metres. Without a layer the plain window centre is used.
        centre = layer->convertToNodeSpace(centre);
    }
    return m_body->GetPosition() - LevelLoader::pointsToMeters(centre);
}

sg::SGLayer* GameSpriteBase::getLayer()
{
    // A found layer is remembered; a failed search is not, so a sprite without a parent layer can
    // ask again later.
    if (m_layer == nullptr) {
        for (sg::SGNode* node = getParent(); node != nullptr; node = node->getParent()) {
            if (auto* layer = dynamic_cast<sg::SGLayer*>(node)) {
                m_layer = layer;
                break;
            }
        }
    }
    return m_layer;
}

GameSpriteBase* GameSpriteBase::gameSpriteWithUniqueName(const std::string& name)
{
    LevelLoader* loader = parentLoader();
    // A level sprite that is not a game sprite gives null, just like an unknown name, so callers
    // need a single check.
    return loader != nullptr ? dynamic_cast<GameSpriteBase*>(loader->spriteWithUniqueName(name))
                             : nullptr;
}

GameSpriteBase* GameSpriteBase::getCharacter()
{
    return gameSpriteWithUniqueName("Acharacter");
}

b2Fixture* GameSpriteBase::fixtureWithName(const std::string& name)
{
    if (m_body == nullptr) {
        return nullptr;
    }
    for (b2Fixture* fixture = m_body->GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext()) {
        // Fixtures without a level record are skipped.
        LVFixture* record = LVFixture::fixtureForBox2dFixture(fixture);
        if (record != nullptr && record->name() == name) {
            return fixture;
        }
    }
    return nullptr;
}

void GameSpriteBase::updateAnimation(const char* animation, const char* document)
{
    // A null animation only stops the current one; the document is then unused.
    m_animation.replace(animation, document != nullptr ? std::string(document) : documentName());
    // Also when the animation could not be had: a callback belongs to one animation.
    removeAnimationHasEndedObserver();
}

void GameSpriteBase::updateAnimationWithCallback(animation_observer::callback callback,
                                                 const char* animation, const char* document)
{
    // Must come before the new observer is registered, because it removes the one that is set.
    updateAnimation(animation, document);
    sg::SGRef<animation_observer> observer;
    observer.adopt(new animation_observer(callback));
    // The array keeps the observer alive after the local reference ends; the destructor
    // unregisters it before emptying the array.
    m_animationObservers.addObject(observer);
    setAnimationHasEndedObserver(observer,
                                 static_cast<sg::SEL_SGCallFuncO>(&animation_observer::handle));
}

// With min 2 and max 10, 0.25 gives 4, and the inverse turns 4 back into 0.25. Values outside the
// range are not clamped, and the inverse needs min and max to differ.
float linearRange(bool inverse, float value, float min, float max)
{
    return inverse ? (value - min) / (max - min) : min + value * (max - min);
}

// With max 100, 0.75 gives 100^0.5 = 10, and the inverse of 10 is 0.75; inputs from 0 to 1 span
// 1/max to max. The inverse needs a positive value and a positive max other than 1, whose
// logarithm would make the divisor zero.
float logarithmicRange(bool inverse, float value, float, float max)
{
    return inverse ? (std::log(value) + std::log(max)) / (2.0f * std::log(max))
                   : std::pow(max, 2.0f * value - 1.0f);
}
