/*
 * Declares a control whose look is held as data. Four tables, keyed by the integer value of the
 * state, hold the entries, while the current title, colour, label and background are only what the
 * last layout picked from them. Lasting changes therefore go through the per-state setters, which
 * lay out when their state is the one shown. The touch overrides drive setHighlighted, which
 * selects the state, and the inherited event table informs the listeners.
 */
#pragma once

// The push button: a title label over a nine-slice background, with per-state titles,
// colours, labels and backgrounds, sized around its title unless given a preferred size,
// zooming while highlighted.
#include <string>

#include "engine/base/SGRef.h"
#include "engine/base/SGString.h"
#include "extensions/gui/SGControl.h"
#include "extensions/gui/SGScale9Sprite.h"

namespace sg {

class SGSpriteFrame;

namespace extension {

// A colour as an object, for the per-state colour table.
class SGColor3bObject : public SGObject
{
public:
    explicit SGColor3bObject(sgColor3B color) : value(color) {}
    sgColor3B value;
};

class SGControlButton : public SGControl
{
public:
    // The tag of the zoom action while highlighted.
    static const int kZoomActionTag = 0xCCCB0001;

    // Leaves the four tables null. The per-state setters need them, so an initialiser has to
    // succeed before those are called.
    SGControlButton() = default;

    // Every create answers null when the button cannot be initialised.
    static SGControlButton* create();
    static SGControlButton* create(SGNode* label, SGScale9Sprite* backgroundSprite);
    static SGControlButton* create(const std::string& title, const char* fontName, float fontSize);
    static SGControlButton* create(SGScale9Sprite* sprite);

    // Starts with an empty title and a background made without an image; both can be replaced per
    // state afterwards.
    bool init() override;
    // The label must be a label and an RGBA node; the background must not be null.
    virtual bool initWithLabelAndBackgroundSprite(SGNode* label, SGScale9Sprite* backgroundSprite);
    virtual bool initWithTitleAndFontNameAndFontSize(const std::string& title, const char* fontName,
                                                     float fontSize);
    // Fails on a null sprite. The title starts empty, in a label made for it.
    virtual bool initWithBackgroundSprite(SGScale9Sprite* sprite);

    bool sgTouchBegan(SGTouch* touch, SGEvent* event) override;
    void sgTouchMoved(SGTouch* touch, SGEvent* event) override;
    void sgTouchEnded(SGTouch* touch, SGEvent* event) override;
    void sgTouchCancelled(SGTouch* touch, SGEvent* event) override;

    std::uint8_t getOpacity() override { return m_cRealOpacity; }
    void setOpacity(std::uint8_t opacity) override;
    const sgColor3B& getColor() override { return m_tRealColor; }
    void setColor(const sgColor3B& color) override;

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    // A disabled button keeps its disabled state when un-highlighted.
    void setHighlighted(bool highlighted) override;
    void needsLayout() override;

    virtual SGString* getCurrentTitle() { return m_currentTitle; }
    virtual const sgColor3B& getCurrentTitleColor() { return m_currentTitleColor; }
    virtual SGNode* getTitleLabel() { return m_titleLabel; }
    // Changes only the current pointer, which the next layout overwrites from the label table;
    // setTitleLabelForState makes a change that lasts. The same holds for setBackgroundSprite and
    // its table.
    virtual void setTitleLabel(SGNode* label);
    virtual SGScale9Sprite* getBackgroundSprite() { return m_backgroundSprite; }
    virtual void setBackgroundSprite(SGScale9Sprite* sprite);
    virtual SGSize getPreferredSize() { return m_preferredSize; }
    virtual void setPreferredSize(SGSize size);
    virtual bool getZoomOnTouchDown() { return m_zoomOnTouchDown; }
    // Takes effect at the next setHighlighted. The initialisers set the flag to true, so turn it
    // off after them.
    virtual void setZoomOnTouchDown(bool zoom) { m_zoomOnTouchDown = zoom; }
    virtual SGPoint getLabelAnchorPoint() { return m_labelAnchorPoint; }
    virtual void setLabelAnchorPoint(SGPoint point);
    virtual SGDictionary* getTitleDispatchTable() { return m_titleDispatchTable; }
    // Swaps the table without a layout, so the new titles show at the next needsLayout.
    virtual void setTitleDispatchTable(SGDictionary* table);
    virtual SGDictionary* getTitleColorDispatchTable() { return m_titleColorDispatchTable; }
    virtual void setTitleColorDispatchTable(SGDictionary* table);
    virtual SGDictionary* getTitleLabelDispatchTable() { return m_titleLabelDispatchTable; }
    virtual void setTitleLabelDispatchTable(SGDictionary* table);
    virtual SGDictionary* getBackgroundSpriteDispatchTable() { return m_backgroundSpriteDispatchTable; }
    // Sprites in a table given here are not added as children, unlike those passed to
    // setBackgroundSpriteForState.
    virtual void setBackgroundSpriteDispatchTable(SGDictionary* table);
    virtual int getVerticalMargin() { return m_marginV; }
    virtual int getHorizontalMargin() { return m_marginH; }
    // Each margin counts on both sides, and only while the background is adjusted to the title.
    virtual void setMargins(int marginH, int marginV);
    // A later setPreferredSize overrides this flag in either direction.
    void setAdjustBackgroundImage(bool adjust);
    bool getAdjustBackgroundImage() const { return m_doesAdjustBackgroundImage; }
    bool isPushed() const { return m_isPushed; }

    // Per state; a state without its own entry shows the normal state's.
    virtual SGString* getTitleForState(SGControlState state);
    virtual void setTitleForState(SGString* title, SGControlState state);
    virtual sgColor3B getTitleColorForState(SGControlState state);
    virtual void setTitleColorForState(sgColor3B color, SGControlState state);
    virtual SGNode* getTitleLabelForState(SGControlState state);
    virtual void setTitleLabelForState(SGNode* label, SGControlState state);
    // The first argument is handed to SGLabelTTF as the font name.
    virtual void setTitleTTFForState(const char* fntFile, SGControlState state);
    virtual const char* getTitleTTFForState(SGControlState state);
    virtual void setTitleTTFSizeForState(float size, SGControlState state);
    virtual float getTitleTTFSizeForState(SGControlState state);
    virtual void setTitleBMFontForState(const char* fntFile, SGControlState state);
    virtual const char* getTitleBMFontForState(SGControlState state);
    virtual SGScale9Sprite* getBackgroundSpriteForState(SGControlState state);
    // A null sprite is ignored, so an entry can be replaced but not removed this way;
    // setTitleLabelForState treats a null label alike.
    virtual void setBackgroundSpriteForState(SGScale9Sprite* sprite, SGControlState state);
    virtual void setBackgroundSpriteFrameForState(SGSpriteFrame* spriteFrame, SGControlState state);

protected:
    SGRef<SGString> m_currentTitle;
    sgColor3B m_currentTitleColor = {255, 255, 255};
    // True sizes the background from the title and margins, false from the sprite's preferred
    // size.
    bool m_doesAdjustBackgroundImage = false;
    SGRef<SGNode> m_titleLabel;
    SGRef<SGScale9Sprite> m_backgroundSprite;
    SGSize m_preferredSize;
    bool m_zoomOnTouchDown = false;
    SGPoint m_labelAnchorPoint;
    // True from an accepted touch until it ends or is cancelled, also while the finger is outside
    // the button.
    bool m_isPushed = false;
    // Set once SGControl::init has succeeded; until then needsLayout returns at once.
    bool m_parentInited = false;
    SGRef<SGDictionary> m_titleDispatchTable;
    SGRef<SGDictionary> m_titleColorDispatchTable;
    SGRef<SGDictionary> m_titleLabelDispatchTable;
    SGRef<SGDictionary> m_backgroundSpriteDispatchTable;
    int m_marginV = 2;
    int m_marginH = 8;
};

} // namespace extension
} // namespace sg
