/*
 * Declares the emitter node, its particle slot and the constants that choose its behaviour. Most
 * settings come as a base and a variance that initParticle samples at birth, so changing them
 * affects only particles born later. Gravity, position type, emitter mode, duration and emission
 * rate are read on every update and act at once. A subclass supplies the drawing by overriding
 * updateQuadWithParticle and postStep, and can extend initWithTotalParticles, which the other init
 * methods go through.
 */
#pragma once

#include <string>

#include "engine/base/SGGeometry.h"
#include "engine/base/SGTypes.h"
#include "engine/textures/SGTextureProtocol.h"
#include "engine/scene/SGNode.h"

namespace sg {

class SGDictionary;
class SGImage;
class SGParticleBatchNode;
class SGTexture2D;

// Marker values compared exactly with the float settings, so they must be stored as -1 itself.
// They mean no time limit, a size that never changes and a radius that never changes.
enum {
    kSGParticleDurationInfinity = -1,
    kSGParticleStartSizeEqualToEndSize = -1,
    kSGParticleStartRadiusEqualToEndRadius = -1,
};

// These numbers are matched directly against emitterType in a property list, so changing them
// would break existing lists.
enum {
    kSGParticleModeGravity = 0,
    kSGParticleModeRadius = 1,
};

// Free particles stay put in the world when the emitter moves, relative ones ignore only changes
// to the emitter's own position, and grouped ones move along with it.
enum {
    kSGPositionTypeFree = 0,
    kSGPositionTypeRelative = 1,
    kSGPositionTypeGrouped = 2,
};

// One particle slot; every field exists in both emitter modes.
struct sgParticle
{
    // Offset from the emitter's origin, not a world position.
    SGPoint pos;
    // The emitter's place at birth, in world space for free particles and as the node's position
    // for relative ones. Grouped particles do not use it.
    SGPoint startPos;
    sgColor4F color;
    // Change per second, like the other delta fields; it is fixed at birth as the end value minus
    // the start value, divided by the life.
    sgColor4F deltaColor;
    float size;
    float deltaSize;
    float rotation;
    float deltaRotation;
    // Seconds left; update removes the particle once this is zero or less.
    float timeToLive;
    // The quad this slot uses, counted from the emitter's m_uAtlasIndex. It is maintained only
    // while a batch node is set, and no two slots may then share a number.
    unsigned int atlasIndex;
    // gravity mode
    SGPoint dir;
    // Acceleration along the line from the emitter's origin: positive pushes the particle away,
    // negative pulls it in.
    float radialAccel;
    float tangentialAccel;
    // radius mode
    float angle;
    // Holds radians per second, already converted by initParticle.
    float degreesPerSecond;
    float radius;
    float deltaRadius;
};

// Emitter node: emits, moves and ages particles and hands each live one to
// updateQuadWithParticle. Draws nothing itself.
class SGParticleSystem : public SGNode, public SGTextureProtocol
{
public:
    SGParticleSystem();
    ~SGParticleSystem() override;

    // Returns an autoreleased plain emitter, or null on failure. As this class draws nothing, a
    // drawing subclass needs its own create methods.
    static SGParticleSystem* create(const char* plistFile);
    static SGParticleSystem* createWithTotalParticles(unsigned int count);

    bool init() override;
    bool initWithFile(const char* plistFile);
    bool initWithDictionary(SGDictionary* dictionary);
    bool initWithDictionary(SGDictionary* dictionary, const char* dirname);
    // Virtual so that loading from a property list also prepares whatever storage a subclass adds.
    virtual bool initWithTotalParticles(unsigned int count);
    // Base64 text of a gzip or zlib stream holding an image file; a new image the
    // caller releases, or null.
    static SGImage* decodeEmbeddedImage(const char* encoded);

    bool addParticle();
    bool isFull();
    void initParticle(sgParticle* particle);
    void stopSystem();
    void resetSystem();
    void update(float dt) override;
    virtual void updateWithNoTime();

    // Called for each live particle after it has moved, with the position to draw it at; use that
    // rather than particle->pos, which ignores the emitter's movement.
    virtual void updateQuadWithParticle(sgParticle* particle, const SGPoint& newPosition);
    // Called at the end of update when no batch node is set, even if the emitter is hidden, but
    // not when the emitter has just removed itself.
    virtual void postStep();
    virtual void updateBlendFunc();

    virtual SGParticleBatchNode* getBatchNode() { return m_pBatchNode; }
    // Takes no reference, so the batch node must outlive its use here or be cleared with null.
    virtual void setBatchNode(SGParticleBatchNode* batchNode);
    virtual unsigned int getAtlasIndex() { return m_uAtlasIndex; }
    // Moves the start of this emitter's range of quads: with a start of 100, the particle with
    // atlasIndex 3 uses quad 103.
    virtual void setAtlasIndex(unsigned int index) { m_uAtlasIndex = index; }
    virtual unsigned int getParticleCount() { return m_uParticleCount; }

    virtual float getDuration() { return m_fDuration; }
    virtual void setDuration(float v) { m_fDuration = v; }
    virtual const SGPoint& getSourcePosition() { return m_tSourcePosition; }
    virtual void setSourcePosition(const SGPoint& v) { m_tSourcePosition = v; }
    virtual const SGPoint& getPosVar() { return m_tPosVar; }
    virtual void setPosVar(const SGPoint& v) { m_tPosVar = v; }
    virtual float getLife() { return m_fLife; }
    virtual void setLife(float v) { m_fLife = v; }
    virtual float getLifeVar() { return m_fLifeVar; }
    virtual void setLifeVar(float v) { m_fLifeVar = v; }
    virtual float getAngle() { return m_fAngle; }
    virtual void setAngle(float v) { m_fAngle = v; }
    virtual float getAngleVar() { return m_fAngleVar; }
    virtual void setAngleVar(float v) { m_fAngleVar = v; }

    virtual const SGPoint& getGravity() { return m_tGravity; }
    virtual void setGravity(const SGPoint& v) { m_tGravity = v; }
    virtual float getSpeed() { return m_fSpeed; }
    virtual void setSpeed(float v) { m_fSpeed = v; }
    virtual float getSpeedVar() { return m_fSpeedVar; }
    virtual void setSpeedVar(float v) { m_fSpeedVar = v; }
    virtual float getTangentialAccel() { return m_fTangentialAccel; }
    virtual void setTangentialAccel(float v) { m_fTangentialAccel = v; }
    virtual float getTangentialAccelVar() { return m_fTangentialAccelVar; }
    virtual void setTangentialAccelVar(float v) { m_fTangentialAccelVar = v; }
    virtual float getRadialAccel() { return m_fRadialAccel; }
    virtual void setRadialAccel(float v) { m_fRadialAccel = v; }
    virtual float getRadialAccelVar() { return m_fRadialAccelVar; }
    virtual void setRadialAccelVar(float v) { m_fRadialAccelVar = v; }
    virtual bool getRotationIsDir() { return m_bRotationIsDir; }
    virtual void setRotationIsDir(bool v) { m_bRotationIsDir = v; }

    virtual float getStartRadius() { return m_fStartRadius; }
    virtual void setStartRadius(float v) { m_fStartRadius = v; }
    virtual float getStartRadiusVar() { return m_fStartRadiusVar; }
    virtual void setStartRadiusVar(float v) { m_fStartRadiusVar = v; }
    virtual float getEndRadius() { return m_fEndRadius; }
    virtual void setEndRadius(float v) { m_fEndRadius = v; }
    virtual float getEndRadiusVar() { return m_fEndRadiusVar; }
    virtual void setEndRadiusVar(float v) { m_fEndRadiusVar = v; }
    virtual float getRotatePerSecond() { return m_fRotatePerSecond; }
    virtual void setRotatePerSecond(float v) { m_fRotatePerSecond = v; }
    virtual float getRotatePerSecondVar() { return m_fRotatePerSecondVar; }
    virtual void setRotatePerSecondVar(float v) { m_fRotatePerSecondVar = v; }

    virtual bool isActive() { return m_bIsActive; }
    virtual bool isBlendAdditive();
    virtual void setBlendAdditive(bool additive);

    virtual float getStartSize() { return m_fStartSize; }
    virtual void setStartSize(float v) { m_fStartSize = v; }
    virtual float getStartSizeVar() { return m_fStartSizeVar; }
    virtual void setStartSizeVar(float v) { m_fStartSizeVar = v; }
    virtual float getEndSize() { return m_fEndSize; }
    virtual void setEndSize(float v) { m_fEndSize = v; }
    virtual float getEndSizeVar() { return m_fEndSizeVar; }
    virtual void setEndSizeVar(float v) { m_fEndSizeVar = v; }
    virtual const sgColor4F& getStartColor() { return m_tStartColor; }
    virtual void setStartColor(const sgColor4F& v) { m_tStartColor = v; }
    virtual const sgColor4F& getStartColorVar() { return m_tStartColorVar; }
    virtual void setStartColorVar(const sgColor4F& v) { m_tStartColorVar = v; }
    virtual const sgColor4F& getEndColor() { return m_tEndColor; }
    virtual void setEndColor(const sgColor4F& v) { m_tEndColor = v; }
    virtual const sgColor4F& getEndColorVar() { return m_tEndColorVar; }
    virtual void setEndColorVar(const sgColor4F& v) { m_tEndColorVar = v; }
    virtual float getStartSpin() { return m_fStartSpin; }
    virtual void setStartSpin(float v) { m_fStartSpin = v; }
    virtual float getStartSpinVar() { return m_fStartSpinVar; }
    virtual void setStartSpinVar(float v) { m_fStartSpinVar = v; }
    virtual float getEndSpin() { return m_fEndSpin; }
    virtual void setEndSpin(float v) { m_fEndSpin = v; }
    virtual float getEndSpinVar() { return m_fEndSpinVar; }
    virtual void setEndSpinVar(float v) { m_fEndSpinVar = v; }
    // Births per second; zero halts emission and also the count towards the duration.
    virtual float getEmissionRate() { return m_fEmissionRate; }
    virtual void setEmissionRate(float v) { m_fEmissionRate = v; }
    virtual unsigned int getTotalParticles() { return m_uTotalParticles; }
    virtual void setTotalParticles(unsigned int count) { m_uTotalParticles = count; }

    SGTexture2D* getTexture() override { return m_pTexture; }
    void setTexture(SGTexture2D* texture) override;
    sgBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(sgBlendFunc blendFunc) override;

    virtual bool isOpacityModifyRGB() { return m_bOpacityModifyRGB; }
    virtual void setOpacityModifyRGB(bool v) { m_bOpacityModifyRGB = v; }
    virtual int getPositionType() { return m_ePositionType; }
    virtual void setPositionType(int v) { m_ePositionType = v; }
    virtual bool isAutoRemoveOnFinish() { return m_bIsAutoRemoveOnFinish; }
    virtual void setAutoRemoveOnFinish(bool v) { m_bIsAutoRemoveOnFinish = v; }
    virtual int getEmitterMode() { return m_nEmitterMode; }
    virtual void setEmitterMode(int v) { m_nEmitterMode = v; }

    const std::string& getPlistFile() const { return m_sPlistFile; }
    // The pool stays owned by the emitter, and the pointer is invalid after the next
    // initWithTotalParticles. Only the first getParticleCount() slots are live.
    sgParticle* getParticles() { return m_pParticles; }
    unsigned int getAllocatedParticles() const { return m_uAllocatedParticles; }
    float getElapsed() const { return m_fElapsed; }
    float getEmitCounter() const { return m_fEmitCounter; }
    unsigned int getParticleIndex() const { return m_uParticleIdx; }

protected:
    std::string m_sPlistFile;
    // Seconds spent emitting, compared with m_fDuration; it stands still while the emitter is
    // stopped.
    float m_fElapsed = 0;
    SGPoint m_tGravity;
    float m_fSpeed = 0, m_fSpeedVar = 0;
    float m_fTangentialAccel = 0, m_fTangentialAccelVar = 0;
    float m_fRadialAccel = 0, m_fRadialAccelVar = 0;
    bool m_bRotationIsDir = false;
    float m_fStartRadius = 0, m_fStartRadiusVar = 0;
    float m_fEndRadius = 0, m_fEndRadiusVar = 0;
    float m_fRotatePerSecond = 0, m_fRotatePerSecondVar = 0;
    sgParticle* m_pParticles = nullptr;
    // Time saved up towards the next birth, in seconds, not a number of particles.
    float m_fEmitCounter = 0;
    unsigned int m_uParticleIdx = 0;
    SGParticleBatchNode* m_pBatchNode = nullptr;
    unsigned int m_uAtlasIndex = 0;
    unsigned int m_uAllocatedParticles = 0;
    bool m_bIsActive = true;
    unsigned int m_uParticleCount = 0;
    float m_fDuration = 0;
    // Centre of the birth area relative to the node; m_tPosVar gives the half width and half
    // height around it.
    SGPoint m_tSourcePosition;
    SGPoint m_tPosVar;
    float m_fLife = 0, m_fLifeVar = 0;
    float m_fAngle = 0, m_fAngleVar = 0;
    float m_fStartSize = 0, m_fStartSizeVar = 0;
    float m_fEndSize = 0, m_fEndSizeVar = 0;
    sgColor4F m_tStartColor = {0, 0, 0, 0}, m_tStartColorVar = {0, 0, 0, 0};
    sgColor4F m_tEndColor = {0, 0, 0, 0}, m_tEndColorVar = {0, 0, 0, 0};
    float m_fStartSpin = 0, m_fStartSpinVar = 0;
    float m_fEndSpin = 0, m_fEndSpinVar = 0;
    float m_fEmissionRate = 0;
    unsigned int m_uTotalParticles = 0;
    SGTexture2D* m_pTexture = nullptr;
    // Has no default here; the constructor sets it to the premultiplied pair.
    sgBlendFunc m_tBlendFunc;
    // Set by updateBlendFunc when the texture's colours are premultiplied and the default blend
    // pair is in use.
    bool m_bOpacityModifyRGB = false;
    int m_ePositionType = kSGPositionTypeFree;
    bool m_bIsAutoRemoveOnFinish = false;
    int m_nEmitterMode = kSGParticleModeGravity;
};

} // namespace sg
