#pragma once
// The base of every sprite of the game: a level sprite with a positional sound that plays
// near the centre of the screen, an optional particle effect, blend factors from its
// batch's record, one current frame animation with an optional end callback, lookups of
// other level objects and the pass-through flag of one-way platforms.
#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <string>

#include "engine/base/SGArray.h"
#include "level/sprites/LVSprite.h"

namespace pibo::commons {
class audio;
}
namespace sg {
class SGLayer;
class SGParticleSystemQuad;
} // namespace sg

class GameSpriteBase : public LVSprite, public b2ContactListener
{
public:
    // Radius (metres) around the window centre inside which the positional sound plays.
    static constexpr float kSoundDistance = 15.0f;

    // The current animation of a sprite: made by preparing and playing it, stopped when
    // destroyed.
    class playing_animation
    {
    public:
        playing_animation(LVSprite* sprite, const std::string& animation,
                          const std::string& document);
        ~playing_animation();
        playing_animation(const playing_animation&) = delete;
        playing_animation& operator=(const playing_animation&) = delete;
        void pause();
        void restart();
        bool isPaused() const;
        const std::string& name() const { return m_name; }
        const std::string& document() const { return m_document; }

    private:
        LVSprite* m_sprite;
        std::string m_name;
        std::string m_document;
    };

    class animation_holder
    {
    public:
        explicit animation_holder(LVSprite* sprite) : m_sprite(sprite) {}
        // Stops the current animation, then plays the new one unless animation is null.
        void replace(const char* animation, const std::string& document);
        playing_animation* current() const { return m_current.get(); }

    private:
        LVSprite* m_sprite;
        std::unique_ptr<playing_animation> m_current;
    };

    // Runs its callback with the sprite when the animation it was made for ends. A looping
    // animation ends at every pass; the callback runs at the first only, so a looping death
    // does not announce itself again and again.
    class animation_observer : public sg::SGObject
    {
    public:
        typedef void (*callback)(sg::SGObject*);
        explicit animation_observer(callback function) : m_callback(function) {}
        void handle(sg::SGObject* sprite);
        bool hasFired() const { return m_fired; }

    private:
        callback m_callback;
        bool m_fired = false;
    };

    GameSpriteBase();
    ~GameSpriteBase() override;

    // Damage taken; only the hero reacts.
    virtual void hit(float damage);
    // The particle effect built by postInit: its name (empty: none), position type name
    // ("free", "relative", "grouped") and z-order in the enclosing layer.
    virtual std::string particleName();
    virtual std::string particlePositionType();
    virtual int particleZOrder();
    // The sound of the scene the sprite is in: found when it enters the stage.
    virtual pibo::commons::audio* getAudioNode();
    virtual void setAudioNode(pibo::commons::audio* node);

    bool initWithDictionary(sg::SGDictionary* dictionary) override;
    bool initBatchSpriteWithDictionary(sg::SGDictionary* dictionary, LVBatch* batch) override;
    void postInit() override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    // Positional sound.
    bool hasSound() const { return !m_soundName.empty(); }
    const std::string& soundName() const { return m_soundName; }
    // Taken only when the sprite has no sound yet: a sound is set once for its life.
    void setSound(const std::string& name);
    void setSoundParameters(const std::map<std::string, float>& parameters);
    // The body's position relative to the level point at the window centre, in metres;
    // zero without a body.
    b2Vec2 getSoundPosition();
    unsigned int soundInstance() const { return m_soundInstance; }

    // Lookups.
    sg::SGLayer* getLayer();
    GameSpriteBase* gameSpriteWithUniqueName(const std::string& name);
    GameSpriteBase* getCharacter();
    // The first fixture of the body whose level fixture has exactly that name.
    b2Fixture* fixtureWithName(const std::string& name);

    // Animation. A null document means the sprite's own sheet document.
    void updateAnimation(const char* animation, const char* document);
    void updateAnimationWithCallback(animation_observer::callback callback, const char* animation,
                                     const char* document);
    playing_animation* currentAnimation() const { return m_animation.current(); }

    void setPassThrough(bool passThrough) { m_passThrough = passThrough; }
    bool isPassThrough() const { return m_passThrough; }

    sg::SGParticleSystemQuad* particle() const { return m_particle; }

    // GL factor names to values, and position type names to the engine's types.
    static bool blendFactorNamed(const std::string& name, unsigned int& factor);
    static int particlePositionTypeNamed(const std::string& name);

protected:
    void stopPositionalSound();

    sg::SGParticleSystemQuad* m_particle = nullptr;
    pibo::commons::audio* m_audioNode = nullptr;
    unsigned int m_soundInstance = 0;
    std::string m_soundName;
    sg::SGArray m_animationObservers;
    sg::SGLayer* m_layer = nullptr;
    animation_holder m_animation;
    bool m_passThrough = false;
    // A one-shot sound that ended inside the radius plays again only after the sprite
    // has left it.
    bool m_soundSpent = false;
};

// Maps value to [min, max] or back (inverse).
float linearRange(bool inverse, float value, float min, float max);
// Maps value to max^(2 value - 1) or back; min is not used.
float logarithmicRange(bool inverse, float value, float min, float max);
