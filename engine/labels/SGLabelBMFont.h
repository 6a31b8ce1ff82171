#pragma once

// A text drawn with a bitmap font: each character is one glyph sprite in the label's batch,
// so a label costs one draw call. The caller's text is kept apart from the text laid out,
// which gains line breaks when a maximum width is set. Glyph sprites are hidden and reused
// by string position when the text changes.
#include <cstdint>
#include <set>
#include <string>

#include "engine/base/SGGeometry.h"
#include "engine/base/SGTypes.h"
#include "engine/labels/SGLabelProtocol.h"
#include "engine/sprites/SGSpriteBatchNode.h"
#include "engine/scene/SGNodeRGBA.h"

namespace sg {

class SGBMFontConfiguration;
class SGSprite;

class SGLabelBMFont : public SGSpriteBatchNode, public SGLabelProtocol, public SGRGBAProtocol
{
public:
    // Horizontal alignment of the lines.
    enum : int {
        kAlignmentLeft = 0,
        kAlignmentCenter = 1,
        kAlignmentRight = 2,
    };

    SGLabelBMFont() = default;
    ~SGLabelBMFont() override;

    static SGLabelBMFont* create();
    static SGLabelBMFont* create(const char* str, const char* fntFile);
    static SGLabelBMFont* create(const char* str, const char* fntFile, float width);
    static SGLabelBMFont* create(const char* str, const char* fntFile, float width, int alignment);
    static SGLabelBMFont* create(const char* str, const char* fntFile, float width, int alignment,
                                 const SGPoint& imageOffset);

    // Drops the shared font configurations.
    static void purgeCachedData();

    bool init() override;
    // A non-empty text needs a font file.
    bool initWithString(const char* str, const char* fntFile, float width, int alignment,
                        const SGPoint& imageOffset);

    void setString(const char* newString) override;
    virtual void setString(const char* newString, bool needUpdateLabel);
    const char* getString() override { return m_sInitialStringUTF8.c_str(); }
    virtual void setCString(const char* label);
    // With needUpdateLabel the caller's text is replaced and broken again; without, only the
    // laid-out text changes.
    virtual void setString(const char16_t* newString, bool needUpdateLabel);
    const std::u16string& getDisplayString() const { return m_sString; }

    // Line breaking at the width, then alignment of each line.
    virtual void updateLabel();
    virtual void setAlignment(int alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);

    using SGSpriteBatchNode::setScale;
    void setScale(float scale) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setAnchorPoint(const SGPoint& point) override;

    // Ignored for null, the current name or a file that cannot be loaded.
    void setFntFile(const char* fntFile);
    const char* getFntFile() { return m_sFntFile.c_str(); }
    SGBMFontConfiguration* getConfiguration() const { return m_pConfiguration; }

    // Glyph layout of the current display text.
    void createFontChars();
    float getLetterPosXLeft(SGSprite* characterSprite);
    float getLetterPosXRight(SGSprite* characterSprite);
    int kerningAmountForFirst(std::uint16_t first, std::uint16_t second);

    bool isOpacityModifyRGB() override { return m_bIsOpacityModifyRGB; }
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    std::uint8_t getOpacity() override { return m_cRealOpacity; }
    std::uint8_t getDisplayedOpacity() override { return m_cDisplayedOpacity; }
    void setOpacity(std::uint8_t opacity) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    // Children never inherit the label's opacity or colour through the node cascade; the
    // stored flags only decide whether the label itself follows its parent.
    bool isCascadeOpacityEnabled() override { return false; }
    void setCascadeOpacityEnabled(bool enabled) override { m_bCascadeOpacityEnabled = enabled; }
    const sgColor3B& getColor() override { return m_tRealColor; }
    const sgColor3B& getDisplayedColor() override { return m_tDisplayedColor; }
    void setColor(const sgColor3B& color) override;
    void updateDisplayedColor(const sgColor3B& parentColor) override;
    bool isCascadeColorEnabled() override { return false; }
    void setCascadeColorEnabled(bool enabled) override { m_bCascadeColorEnabled = enabled; }

protected:
    std::u16string m_sString;
    std::string m_sFntFile;
    std::u16string m_sInitialString;
    std::string m_sInitialStringUTF8;
    int m_pAlignment = kAlignmentCenter;
    float m_fWidth = -1.0f;
    SGBMFontConfiguration* m_pConfiguration = nullptr;
    bool m_bLineBreakWithoutSpaces = false;
    SGPoint m_tImageOffset;
    std::uint8_t m_cDisplayedOpacity = 255;
    std::uint8_t m_cRealOpacity = 255;
    sgColor3B m_tDisplayedColor = sgWHITE;
    sgColor3B m_tRealColor = sgWHITE;
    bool m_bCascadeColorEnabled = true;
    bool m_bCascadeOpacityEnabled = true;
    bool m_bIsOpacityModifyRGB = false;

private:
    // Replaces the caller's text (needUpdateLabel) or the laid-out text: one unit per code
    // point, kSGUtf16Unrepresentable for those 16 bits cannot hold.
    void setCodePoints(std::u32string codePoints, bool needUpdateLabel);
    // One log line naming the characters of the caller's text that no glyph draws and that
    // this label has not named yet.
    void reportUndrawable();
    void breakLines();
    void alignLines();

    std::u32string m_sInitialCodePoints;
    std::set<char32_t> m_reportedUndrawable;
};

} // namespace sg
