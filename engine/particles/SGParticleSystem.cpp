/*
 * Runs a particle emitter over a fixed pool of slots, set up from a property list or from a
 * particle count. Initialisation allocates the pool and schedules update, which emits, moves and
 * removes particles. initParticle draws a particle's random values once at birth and turns start
 * and end values into steps per second, so update mostly just adds. Live particles stay packed at
 * the front of the pool, and m_uParticleCount marks the boundary that addParticle, isFull and
 * update share. Drawing is left to the hooks updateQuadWithParticle and postStep, which are empty
 * here.
 */
#include "engine/particles/SGParticleSystem.h"

#include "engine/particles/SGParticleBatchNode.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/SGBase64.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/images/SGImage.h"
#include "engine/files/ZipUtils.h"
#include "engine/gl/SGGL.h"
#include "engine/particles/SGParticleBatchNode.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureCache.h"

namespace sg {

namespace {

const float kDegreesToRadians = 0.017453292f;
const float kRadiansToDegrees = 57.29578f;
const float kShortestStepLife = 1e-6f;

// A fresh value in [-1, 1) per variance, from the standard generator so a seed replays.
float randomMinus1To1()
{
    // A draw of 0 gives -1 and a draw of 1073741824 gives 0. Each call uses up one number, so
    // adding, dropping or reordering calls changes what a given seed replays.
    return 2.0f * (float(std::rand()) * (1.0f / 2147483648.0f)) - 1.0f;
}

float readFloat(SGDictionary* d, const char* key)
{
    return d->valueForKey(key)->floatValue();
}

} // namespace

SGParticleSystem::SGParticleSystem() : m_tBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA} {}

SGParticleSystem::~SGParticleSystem()
{
    // The pool comes from calloc, so it must go back through free. The batch node is not released,
    // because setBatchNode takes no reference.
    std::free(m_pParticles);
    m_pParticles = nullptr;
    SG_SAFE_RELEASE(m_pTexture);
}

SGParticleSystem* SGParticleSystem::create(const char* plistFile)
{
    auto* system = new SGParticleSystem();
    if (system->initWithFile(plistFile)) {
        system->autorelease();
        return system;
    }
    // On failure the new object is released at once; on success the autorelease pool takes over
    // that reference, so a caller who keeps the system must retain it.
    system->release();
    return nullptr;
}

SGParticleSystem* SGParticleSystem::createWithTotalParticles(unsigned int count)
{
    auto* system = new SGParticleSystem();
    if (system->initWithTotalParticles(count)) {
        system->autorelease();
        return system;
    }
    system->release();
    return nullptr;
}

bool SGParticleSystem::init()
{
    return initWithTotalParticles(150);
}

// Texture names in the list are resolved against the folder part of plistFile as the caller wrote
// it, not against the full path: "fx/fire.plist" gives "fx/", and a bare file name gives an empty
// folder.
bool SGParticleSystem::initWithFile(const char* plistFile)
{
    if (plistFile == nullptr) {
        return false;
    }
    m_sPlistFile = SGFileUtils::sharedFileUtils()->fullPathForFilename(plistFile);
    SGDictionary* dictionary =
        SGDictionary::createWithContentsOfFileThreadSafe(m_sPlistFile.c_str());
    if (dictionary == nullptr) {
        return false;
    }
    std::string name(plistFile);
    const size_t slash = name.rfind('/');
    const std::string dirname = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    // An unreadable file arrives as an empty dictionary.
    const bool ok = dictionary->count() > 0 && initWithDictionary(dictionary, dirname.c_str());
    // This method owns the dictionary, so it is released whether or not the setup worked.
    dictionary->release();
    return ok;
}

// With an empty folder, a texture name such as "a/b.png" is cut down to "b.png".
bool SGParticleSystem::initWithDictionary(SGDictionary* dictionary)
{
    return initWithDictionary(dictionary, "");
}

// Fills the emitter from the list's entries, then finds its texture: first by name, then from
// image data embedded in the list. It returns false for a null list, a negative count, an unknown
// emitter mode or embedded data that cannot be turned into a texture.
bool SGParticleSystem::initWithDictionary(SGDictionary* d, const char* dirname)
{
    if (d == nullptr) {
        return false;
    }
    const int maxParticles = d->valueForKey("maxParticles")->intValue();
    // A negative count would turn into a huge allocation request.
    if (maxParticles < 0 || !initWithTotalParticles(unsigned(maxParticles))) {
        return false;
    }
    // The settings must be read after initWithTotalParticles, which resets the blend function and
    // the emitter mode and would overwrite them.
    m_fAngle = readFloat(d, "angle");
    m_fAngleVar = readFloat(d, "angleVariance");
    m_fDuration = readFloat(d, "duration");
    m_tBlendFunc.src = unsigned(d->valueForKey("blendFuncSource")->intValue());
    m_tBlendFunc.dst = unsigned(d->valueForKey("blendFuncDestination")->intValue());

    m_tStartColor = {readFloat(d, "startColorRed"), readFloat(d, "startColorGreen"),
                     readFloat(d, "startColorBlue"), readFloat(d, "startColorAlpha")};
    m_tStartColorVar = {
        readFloat(d, "startColorVarianceRed"), readFloat(d, "startColorVarianceGreen"),
        readFloat(d, "startColorVarianceBlue"), readFloat(d, "startColorVarianceAlpha")};
    m_tEndColor = {readFloat(d, "finishColorRed"), readFloat(d, "finishColorGreen"),
                   readFloat(d, "finishColorBlue"), readFloat(d, "finishColorAlpha")};
    m_tEndColorVar = {
        readFloat(d, "finishColorVarianceRed"), readFloat(d, "finishColorVarianceGreen"),
        readFloat(d, "finishColorVarianceBlue"), readFloat(d, "finishColorVarianceAlpha")};

    m_fStartSize = readFloat(d, "startParticleSize");
    m_fStartSizeVar = readFloat(d, "startParticleSizeVariance");
    m_fEndSize = readFloat(d, "finishParticleSize");
    m_fEndSizeVar = readFloat(d, "finishParticleSizeVariance");

    const float x = readFloat(d, "sourcePositionx");
    const float y = readFloat(d, "sourcePositiony");
    // The source position moves the node itself; m_tSourcePosition is left alone and stays an
    // offset within the node.
    setPosition(SGPoint(x, y));
    m_tPosVar =
        SGPoint(readFloat(d, "sourcePositionVariancex"), readFloat(d, "sourcePositionVariancey"));

    m_fStartSpin = readFloat(d, "rotationStart");
    m_fStartSpinVar = readFloat(d, "rotationStartVariance");
    m_fEndSpin = readFloat(d, "rotationEnd");
    m_fEndSpinVar = readFloat(d, "rotationEndVariance");

    m_nEmitterMode = d->valueForKey("emitterType")->intValue();
    if (m_nEmitterMode == kSGParticleModeRadius) {
        // Particles start at the maximum radius and travel to the minimum one, so this mode pulls
        // them inwards when the maximum is larger.
        m_fStartRadius = readFloat(d, "maxRadius");
        m_fStartRadiusVar = readFloat(d, "maxRadiusVariance");
        m_fEndRadius = readFloat(d, "minRadius");
        m_fEndRadiusVar = 0;
        m_fRotatePerSecond = readFloat(d, "rotatePerSecond");
        m_fRotatePerSecondVar = readFloat(d, "rotatePerSecondVariance");
    } else if (m_nEmitterMode == kSGParticleModeGravity) {
        m_tGravity = SGPoint(readFloat(d, "gravityx"), readFloat(d, "gravityy"));
        m_fSpeed = readFloat(d, "speed");
        m_fSpeedVar = readFloat(d, "speedVariance");
        m_fRadialAccel = readFloat(d, "radialAcceleration");
        m_fRadialAccelVar = readFloat(d, "radialAccelVariance");
        m_fTangentialAccel = readFloat(d, "tangentialAcceleration");
        m_fTangentialAccelVar = readFloat(d, "tangentialAccelVariance");
        m_bRotationIsDir = d->valueForKey("rotationIsDir")->boolValue();
    } else {
        return false;
    }

    m_fLife = readFloat(d, "particleLifespan");
    m_fLifeVar = readFloat(d, "particleLifespanVariance");
    // At this rate births balance deaths with the pool about full: 100 particles living 2 seconds
    // give 50 births per second.
    m_fEmissionRate = float(m_uTotalParticles) / m_fLife;

    // With a batch node set, the emitter loads no texture of its own.
    if (m_pBatchNode != nullptr) {
        return true;
    }
    m_bOpacityModifyRGB = false;

    std::string name = d->valueForKey("textureFileName")->getCString();
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        const std::string dir = name.substr(0, slash + 1);
        // The folder in the list gives way to dirname: with "fx/", both "a/b.png" and "b.png"
        // become "fx/b.png", while "fx/b.png" is left as it is.
        if (dirname != nullptr && dir != dirname) {
            name = std::string(dirname) + name.substr(slash + 1);
        }
    } else if (dirname != nullptr && !name.empty()) {
        // An absent name stays empty: the bare folder would be looked up as a texture.
        name = std::string(dirname) + name;
    }

    if (!name.empty()) {
        SGFileUtils* files = SGFileUtils::sharedFileUtils();
        const bool notify = files->isPopupNotify();
        // A missing file is no error yet, since the image may be embedded in the list, so the
        // popup is held back during the lookup and the earlier setting restored afterwards.
        files->setPopupNotify(false);
        SGTexture2D* texture = SGTextureCache::sharedTextureCache()->addImage(name.c_str());
        files->setPopupNotify(notify);
        if (texture != nullptr) {
            setTexture(texture);
            return true;
        }
    }

    const char* encoded = d->valueForKey("textureImageData")->getCString();
    if (encoded[0] == '\0') {
        // A list with neither a loadable file nor embedded data still succeeds, and leaves the
        // texture unchanged.
        return true;
    }
    SGImage* image = decodeEmbeddedImage(encoded);
    bool ok = image != nullptr;
    if (ok) {
        // Unnamed embedded images are not cached: under one empty key every list would
        // get the first list's image. Such a texture comes back owned by the caller.
        const bool named = !name.empty();
        SGTexture2D* texture =
            SGTextureCache::sharedTextureCache()->addUIImage(image, named ? name.c_str() : nullptr);
        ok = texture != nullptr;
        if (ok) {
            setTexture(texture);
            if (!named) {
                // setTexture has taken its own reference, so the one that came with the unnamed
                // texture is given up here.
                texture->release();
            }
        }
    }
    SG_SAFE_RELEASE(image);
    return ok;
}

// Undoes the layers in turn: base64 text to packed bytes, packed bytes to an image file, image
// file to SGImage. Each buffer is freed as soon as the next stage has used it, on the failure
// paths too.
SGImage* SGParticleSystem::decodeEmbeddedImage(const char* encoded)
{
    const size_t encodedLength = encoded ? std::strlen(encoded) : 0;
    // The decoder takes an unsigned length, so longer text is refused rather than cut short by the
    // cast.
    if (encodedLength == 0 || encodedLength > 0xFFFFFFFFu) {
        return nullptr;
    }
    unsigned char* decoded = nullptr;
    const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(encoded),
                                           unsigned(encodedLength), &decoded);
    if (decoded == nullptr || decodedLength <= 0) {
        delete[] decoded;
        return nullptr;
    }
    unsigned char* inflated = nullptr;
    const unsigned int inflatedLength =
        ZipUtils::sgInflateMemory(decoded, unsigned(decodedLength), &inflated);
    delete[] decoded;
    if (inflated == nullptr || inflatedLength == 0) {
        delete[] inflated;
        return nullptr;
    }
    auto* image = new SGImage();
    const bool ok =
        image->initWithImageData(inflated, inflatedLength, SGImage::kFmtUnKnown, 0, 0, 8);
    delete[] inflated;
    if (!ok) {
        image->release();
        return nullptr;
    }
    return image;
}

// Replaces the pool and puts the blend function, position type, emitter mode and auto-removal back
// to their defaults. Callers that want other values must set them afterwards.
bool SGParticleSystem::initWithTotalParticles(unsigned int count)
{
    m_uTotalParticles = count;
    std::free(m_pParticles);
    // A count of zero still asks for one slot, because calloc may return null for an empty request
    // and that would look like a failure. The capacity recorded below stays zero.
    m_pParticles =
        static_cast<sgParticle*>(std::calloc(count == 0 ? 1 : count, sizeof(sgParticle)));
    if (m_pParticles == nullptr) {
        m_uAllocatedParticles = 0;
        return false;
    }
    m_uAllocatedParticles = count;
    if (m_pBatchNode != nullptr) {
        for (unsigned int i = 0; i < count; ++i) {
            // Each slot starts with the quad of the same number; update later swaps these numbers
            // but keeps them distinct.
            m_pParticles[i].atlasIndex = i;
        }
    }
    m_bIsActive = true;
    m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    m_ePositionType = kSGPositionTypeFree;
    m_nEmitterMode = kSGParticleModeGravity;
    m_bIsAutoRemoveOnFinish = false;
    scheduleUpdateWithPriority(1);
    return true;
}

// Fills the first free slot, just past the live ones, and returns false without change when the
// pool is full.
bool SGParticleSystem::addParticle()
{
    if (isFull()) {
        return false;
    }
    initParticle(&m_pParticles[m_uParticleCount]);
    ++m_uParticleCount;
    return true;
}

bool SGParticleSystem::isFull()
{
    return m_uParticleCount == m_uTotalParticles;
}

// Gives a slot its starting state: each value is a base plus its variance times a fresh random
// number. A life of 10 with a variance of 2 lands between 8 and 12. atlasIndex is left alone,
// since it belongs to the slot and not to the particle.
void SGParticleSystem::initParticle(sgParticle* p)
{
    p->timeToLive = std::max(0.0f, m_fLife + m_fLifeVar * randomMinus1To1());

    p->pos.x = m_tSourcePosition.x + m_tPosVar.x * randomMinus1To1();
    p->pos.y = m_tSourcePosition.y + m_tPosVar.y * randomMinus1To1();

    sgColor4F start;
    start.r = clampf(m_tStartColor.r + m_tStartColorVar.r * randomMinus1To1(), 0, 1);
    start.g = clampf(m_tStartColor.g + m_tStartColorVar.g * randomMinus1To1(), 0, 1);
    start.b = clampf(m_tStartColor.b + m_tStartColorVar.b * randomMinus1To1(), 0, 1);
    start.a = clampf(m_tStartColor.a + m_tStartColorVar.a * randomMinus1To1(), 0, 1);
    sgColor4F end;
    end.r = clampf(m_tEndColor.r + m_tEndColorVar.r * randomMinus1To1(), 0, 1);
    end.g = clampf(m_tEndColor.g + m_tEndColorVar.g * randomMinus1To1(), 0, 1);
    end.b = clampf(m_tEndColor.b + m_tEndColorVar.b * randomMinus1To1(), 0, 1);
    end.a = clampf(m_tEndColor.a + m_tEndColorVar.a * randomMinus1To1(), 0, 1);

    // Steps over a life next to zero would be infinite, and infinity times a frame of
    // no time is not a number: no step is spread over less than a microsecond.
    const float ttl = std::max(p->timeToLive, kShortestStepLife);
    p->color = start;
    // A channel going from 1 to 0 over 2 seconds gets a step of -0.5 per second.
    p->deltaColor = {(end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl,
                     (end.a - start.a) / ttl};

    p->size = std::max(0.0f, m_fStartSize + m_fStartSizeVar * randomMinus1To1());
    // The marker value keeps the size constant for life, and no random number is drawn for an end
    // size.
    if (m_fEndSize == kSGParticleStartSizeEqualToEndSize) {
        p->deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, m_fEndSize + m_fEndSizeVar * randomMinus1To1());
        p->deltaSize = (endSize - p->size) / ttl;
    }

    p->rotation = m_fStartSpin + m_fStartSpinVar * randomMinus1To1();
    const float endSpin = m_fEndSpin + m_fEndSpinVar * randomMinus1To1();
    p->deltaRotation = (endSpin - p->rotation) / ttl;

    if (m_ePositionType == kSGPositionTypeFree) {
        // Records where the emitter was at birth, so update can cancel the emitter's later
        // movement. Grouped particles follow the emitter and need no record.
        p->startPos = convertToWorldSpace(SGPoint(0, 0));
    } else if (m_ePositionType == kSGPositionTypeRelative) {
        p->startPos = getPosition();
    }

    const float a = (m_fAngle + m_fAngleVar * randomMinus1To1()) * kDegreesToRadians;

    if (m_nEmitterMode == kSGParticleModeGravity) {
        const float speed = m_fSpeed + m_fSpeedVar * randomMinus1To1();
        p->dir = SGPoint(std::cos(a), std::sin(a)) * speed;
        p->radialAccel = m_fRadialAccel + m_fRadialAccelVar * randomMinus1To1();
        p->tangentialAccel = m_fTangentialAccel + m_fTangentialAccelVar * randomMinus1To1();
        if (m_bRotationIsDir) {
            // The direction of flight replaces the start spin drawn above, but deltaRotation still
            // applies, so equal start and end spins are needed to hold this angle.
            p->rotation = -sgpToAngle(p->dir) * kRadiansToDegrees;
        }
    } else {
        const float startRadius = m_fStartRadius + m_fStartRadiusVar * randomMinus1To1();
        const float endRadius = m_fEndRadius + m_fEndRadiusVar * randomMinus1To1();
        p->radius = startRadius;
        p->deltaRadius = m_fEndRadius == kSGParticleStartRadiusEqualToEndRadius
                             ? 0
                             : (endRadius - startRadius) / ttl;
        p->angle = a;
        // Converted to radians here, because update adds it straight to the angle it passes to cos
        // and sin.
        p->degreesPerSecond =
            (m_fRotatePerSecond + m_fRotatePerSecondVar * randomMinus1To1()) * kDegreesToRadians;
    }
}

// Ends emission only; particles already alive keep moving until their life runs out. Clearing the
// counter stops saved-up time from causing births after a restart.
void SGParticleSystem::stopSystem()
{
    m_bIsActive = false;
    m_fElapsed = m_fDuration;
    m_fEmitCounter = 0;
}

// Restarts emission and marks the live particles as expired. They still fill their slots until the
// next update with the node visible removes them.
void SGParticleSystem::resetSystem()
{
    m_bIsActive = true;
    m_fElapsed = 0;
    for (unsigned int i = 0; i < m_uParticleCount; ++i) {
        m_pParticles[i].timeToLive = 0;
    }
    m_uParticleIdx = m_uParticleCount;
}

// Emits first, then ages, moves or removes each live particle. New particles go through the same
// pass, so they are already one step old when first shown.
void SGParticleSystem::update(float dt)
{
    // Living particles move, an emitting system adds some; a spent one shows nothing new.
    if (m_uParticleCount > 0 || (m_bIsActive && m_fEmissionRate != 0))
        sgMarkFrameChanged();
    if (m_bIsActive && m_fEmissionRate != 0) {
        // Despite its name this is the time between births. At 50 per second it is 0.02, so a
        // frame of 0.05 emits two particles and carries 0.01 over to the next frame.
        const float rate = 1.0f / m_fEmissionRate;
        // No time is saved while the pool is full; otherwise a freed slot would be followed by a
        // burst of overdue births.
        if (m_uParticleCount < m_uTotalParticles) {
            m_fEmitCounter += dt;
        }
        while (m_uParticleCount < m_uTotalParticles && m_fEmitCounter > rate) {
            addParticle();
            m_fEmitCounter -= rate;
        }
        m_fElapsed += dt;
        if (m_fDuration != kSGParticleDurationInfinity && m_fDuration < m_fElapsed) {
            stopSystem();
        }
    }

    m_uParticleIdx = 0;

    SGPoint reference;
    if (m_ePositionType == kSGPositionTypeFree) {
        reference = convertToWorldSpace(SGPoint(0, 0));
    } else if (m_ePositionType == kSGPositionTypeRelative) {
        reference = getPosition();
    }

    // A hidden emitter still emits and counts its duration, but its particles neither move nor
    // age.
    if (isVisible()) {
        while (m_uParticleIdx < m_uParticleCount) {
            sgParticle* p = &m_pParticles[m_uParticleIdx];
            p->timeToLive -= dt;
            if (p->timeToLive > 0) {
                if (m_nEmitterMode == kSGParticleModeGravity) {
                    SGPoint radial;
                    // A particle exactly on the origin has no outward direction, and normalising a
                    // zero vector would divide by zero, so radial stays at its default.
                    if (p->pos.x != 0 || p->pos.y != 0) {
                        radial = sgpNormalize(p->pos);
                    }
                    // The outward direction turned by a quarter: (1, 0) becomes (0, 1).
                    SGPoint tangential(-radial.y, radial.x);
                    radial = radial * p->radialAccel;
                    tangential = tangential * p->tangentialAccel;
                    // Velocity changes before position, so this frame's acceleration already
                    // counts: from rest, a gravity of -100 over 0.1 seconds gives a speed of -10
                    // and a move of -1.
                    p->dir = p->dir + (radial + tangential + m_tGravity) * dt;
                    p->pos = p->pos + p->dir * dt;
                } else {
                    p->angle += p->degreesPerSecond * dt;
                    p->radius += p->deltaRadius * dt;
                    // The position is rebuilt from angle and radius each time, so the birth
                    // position has no effect here. Angle 0 with radius 100 gives (-100, 0).
                    p->pos =
                        SGPoint(-std::cos(p->angle) * p->radius, -std::sin(p->angle) * p->radius);
                }
                p->color.r += p->deltaColor.r * dt;
                p->color.g += p->deltaColor.g * dt;
                p->color.b += p->deltaColor.b * dt;
                p->color.a += p->deltaColor.a * dt;
                p->size = std::max(0.0f, p->size + p->deltaSize * dt);
                p->rotation += p->deltaRotation * dt;

                SGPoint newPos;
                if (m_ePositionType == kSGPositionTypeGrouped) {
                    newPos = p->pos;
                } else {
                    // Subtracts how far the emitter has moved since the birth. Born with the
                    // emitter at x 100 and now at 130, a particle at offset 5 is placed at -25,
                    // which is still 105 overall.
                    newPos = p->pos - (reference - p->startPos);
                }
                if (m_pBatchNode != nullptr) {
                    newPos = newPos + getPosition();
                }
                updateQuadWithParticle(p, newPos);
                ++m_uParticleIdx;
            } else {
                // Must be read before the copy below overwrites this slot.
                const unsigned int deadIndex = p->atlasIndex;
                const unsigned int last = m_uParticleCount - 1;
                // The last live particle fills the gap, which keeps the live ones packed but not
                // in order of age. The index does not advance, so the moved particle is handled
                // next in this same pass.
                if (m_uParticleIdx != last) {
                    m_pParticles[m_uParticleIdx] = m_pParticles[last];
                }
                if (m_pBatchNode != nullptr) {
                    // The dead quad is hidden in place; the freed slot takes it over.
                    m_pBatchNode->disableParticle(m_uAtlasIndex + deadIndex);
                    // Keeps quad numbers unique: if slot 0 with quad 0 dies and slot 2 is last,
                    // slot 0 now holds quad 2 and slot 2 gets quad 0 for its next particle.
                    m_pParticles[last].atlasIndex = deadIndex;
                }
                --m_uParticleCount;
                if (m_uParticleCount == 0 && m_bIsAutoRemoveOnFinish) {
                    unscheduleUpdate();
                    if (SGNode* parent = getParent()) {
                        parent->removeChild(this, true);
                    }
                    // The parent may have held the last reference, so no member may be touched
                    // after the removal.
                    return;
                }
            }
        }
    }

    if (m_pBatchNode == nullptr) {
        postStep();
    }
}

void SGParticleSystem::updateWithNoTime()
{
    // Moves and ages nothing, but places visible particles afresh, for example after the emitter
    // itself was moved.
    update(0.0f);
}

void SGParticleSystem::updateQuadWithParticle(sgParticle*, const SGPoint&) {}

void SGParticleSystem::postStep() {}

// Holds one reference to the texture and then fits the blend function to it. Passing the current
// texture does nothing, and null drops it.
void SGParticleSystem::setTexture(SGTexture2D* texture)
{
    if (texture == m_pTexture) {
        return;
    }
    SG_SAFE_RETAIN(texture);
    SG_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
    updateBlendFunc();
}

// Matches the default blend pair to the texture's alpha. If colours are not premultiplied, the
// source factor becomes GL_SRC_ALPHA so that blending scales them; other pairs are left as set.
void SGParticleSystem::updateBlendFunc()
{
    if (m_pTexture == nullptr) {
        return;
    }
    m_bOpacityModifyRGB = false;
    if (m_tBlendFunc.src == GL_ONE && m_tBlendFunc.dst == GL_ONE_MINUS_SRC_ALPHA) {
        if (m_pTexture->hasPremultipliedAlpha()) {
            m_bOpacityModifyRGB = true;
        } else {
            m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        }
    }
}

void SGParticleSystem::setBlendFunc(sgBlendFunc blendFunc)
{
    if (m_tBlendFunc.src != blendFunc.src || m_tBlendFunc.dst != blendFunc.dst) {
        m_tBlendFunc = blendFunc;
        // The pair just stored may be replaced here: the premultiplied default does not survive
        // with a texture that lacks premultiplied alpha.
        updateBlendFunc();
    }
}

bool SGParticleSystem::isBlendAdditive()
{
    return m_tBlendFunc.src == GL_SRC_ALPHA && m_tBlendFunc.dst == GL_ONE;
}

void SGParticleSystem::setBlendAdditive(bool additive)
{
    if (additive) {
        m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE};
    } else if (m_pTexture != nullptr && !m_pTexture->hasPremultipliedAlpha()) {
        m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    } else {
        // Also used when there is no texture yet; setTexture later corrects the pair through
        // updateBlendFunc if needed.
        m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    }
}

void SGParticleSystem::setBatchNode(SGParticleBatchNode* batchNode)
{
    if (m_pBatchNode == batchNode) {
        return;
    }
    m_pBatchNode = batchNode;
    if (batchNode != nullptr) {
        // Numbers all slots, not just the live ones, because later births use a free slot's number
        // as it stands. The second bound keeps the loop inside the pool.
        for (unsigned int i = 0; i < m_uTotalParticles && i < m_uAllocatedParticles; ++i) {
            m_pParticles[i].atlasIndex = i;
        }
    }
}

} // namespace sg
