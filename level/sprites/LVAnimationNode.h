#pragma once

// A frame animation from a sheet document prepared on one level sprite: its frames, timing,
// repetitions and loop, and what gives the sprite its original look back. Owned by the
// sprite, which advances it from its update.
#include <string>

#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"
#include "engine/base/SGRef.h"

namespace sg {
class SGArray;
class SGDictionary;
class SGSpriteFrame;
class SGTexture2D;
} // namespace sg

class LVBatch;
class LVSprite;

extern const char* const kLVAnimationHasEndedNotification;
extern const char* const kLVAnimationHasEndedAllRepetitionsNotification;
extern const char* const kLVAnimationFrameNotification;

// One frame: where it is on the sheet, how long it stays and the user information it carries.
class LVAnimationFrameInfo : public sg::SGObject
{
public:
    // Autoreleased; null for a null dictionary.
    static LVAnimationFrameInfo* frameInfoWithDictionary(sg::SGDictionary* frame, LVSprite* sprite);
    virtual bool initWithDictionary(sg::SGDictionary* frame, LVSprite* sprite);

    // Cuts the frame again from the sprite's current texture.
    void makeSpriteFrame(LVSprite* sprite);
    // The frame on the sprite's current texture, cut again when that texture changed.
    sg::SGSpriteFrame* spriteFrameForSprite(LVSprite* sprite);

    sg::SGSpriteFrame* spriteFrame() const { return m_spriteFrame; }
    float delayUnits() const { return m_delayUnits; }
    const sg::SGPoint& offset() const { return m_offset; }
    // Null when the frame has no "notifications".
    sg::SGDictionary* infoDictionary() const { return m_info; }
    const std::string& frameName() const { return m_name; }
    const sg::SGRect& rect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    const sg::SGPoint& textureOffset() const { return m_textureOffset; }
    const sg::SGSize& size() const { return m_size; }

private:
    sg::SGRef<sg::SGSpriteFrame> m_spriteFrame;
    float m_delayUnits = 0;
    sg::SGPoint m_offset;
    sg::SGRef<sg::SGDictionary> m_info;
    std::string m_name;
    sg::SGRect m_rect;
    bool m_rotated = false;
    sg::SGPoint m_textureOffset;
    sg::SGSize m_size;
};

class LVAnimationNode : public sg::SGObject
{
public:
    LVAnimationNode();
    ~LVAnimationNode() override;

    bool initWithDictionary(sg::SGDictionary* animation, LVSprite* sprite,
                            const std::string& documentName);

    // Notifications are posted once the node has finished its step; an observer may stop or
    // replace the animation (destroying this node) from inside them.
    void update(float dt) override;

    void setFrame(int index);
    // First frame shown, counters reset; the paused state stays.
    void prepare();
    void play() { m_paused = false; }
    void restart();
    int numberOfFrames() const;
    int currentFrame() const { return m_current; }
    void nextFrame();
    void prevFrame();
    void nextFrameAndRepeat();
    void prevFrameAndRepeat();
    bool isAtLastFrame() const;
    float totalTime() const;
    sg::SGDictionary* currentFrameInfo() const;
    void showActiveFrame();
    void setOldBatch(LVBatch* batch);
    void setOldTexture(sg::SGTexture2D* texture);
    void restoreOriginalFrameIfNeeded();

    const std::string& documentName() const { return m_documentName; }
    const std::string& uniqueName() const { return m_uniqueName; }
    const std::string& sheetName() const { return m_sheetName; }
    float delayPerUnit() const { return m_delayPerUnit; }
    void setDelayPerUnit(float delay) { m_delayPerUnit = delay; }
    bool loops() const { return m_loop; }
    void setLoops(bool loop) { m_loop = loop; }
    int repetitions() const { return m_repetitions; }
    void setRepetitions(int repetitions) { m_repetitions = repetitions; }
    int repetitionsDone() const { return m_repetitionsDone; }
    bool restoresOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoresOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused) { m_paused = paused; }
    float frameTime() const { return m_frameTime; }
    LVAnimationFrameInfo* activeFrame() const { return m_activeFrame; }
    LVBatch* oldBatch() const { return m_oldBatch; }
    sg::SGTexture2D* oldTexture() const { return m_oldTexture; }
    sg::SGArray* frames() const { return m_frames; }

private:
    std::string m_documentName;
    std::string m_uniqueName;
    std::string m_sheetName;
    float m_delayPerUnit = 0;
    sg::SGRef<sg::SGArray> m_frames;
    bool m_loop = false;
    int m_repetitions = 0;
    int m_repetitionsDone = 0;
    bool m_restoreOriginalFrame = false;
    LVSprite* m_sprite = nullptr;
    int m_current = 0;
    float m_frameTime = 0;
    LVAnimationFrameInfo* m_activeFrame = nullptr;
    bool m_paused = true;
    // Held so that a batch or texture dropped by the level meanwhile can still take the
    // sprite back.
    sg::SGRef<LVBatch> m_oldBatch;
    sg::SGRef<sg::SGTexture2D> m_oldTexture;
    sg::SGRef<sg::SGSpriteFrame> m_originalFrame;
};
