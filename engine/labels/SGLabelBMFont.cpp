/*
 * Lays out text as one sprite per glyph of a bitmap font, all children of a batch node sharing the
 * font's page texture. Setting a text stores it as the initial string and calls updateLabel, which
 * lays out that string afresh, wraps it and then aligns it. m_sString holds the text as shown,
 * including inserted line breaks, while the initial string stays as given so wrapping can be
 * redone. Each sprite's tag is its character's index in m_sString; createFontChars assigns these
 * tags, and breakLines and alignLines rely on them to match sprites to characters. Colour and
 * opacity are multiplied with the parent's and passed down to the sprites.
 */
#include "engine/labels/SGLabelBMFont.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGUnicode.h"
#include "engine/labels/SGBMFontConfiguration.h"
#include "engine/sprites/SGSprite.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureAtlas.h"
#include "engine/textures/SGTextureCache.h"
#include "engine/scene/SGDirector.h"

namespace sg {

namespace {

// Scales one channel by another, with 255 as one. The fraction is dropped, so 128 by 128 gives 64,
// while a parent of 255 leaves the value unchanged.
std::uint8_t modulate(std::uint8_t value, std::uint8_t parent)
{
    return static_cast<std::uint8_t>(value * parent / 255.0);
}

// At most this many characters of a text, and of each list of characters, go in a line.
const std::size_t kLoggedCharacters = 40;

// Appends one code point as one to four UTF-8 bytes; U+00E9 becomes C3 A9. The marker for
// malformed input is written as the replacement character U+FFFD.
void appendUtf8(std::string& out, char32_t c)
{
    if (c == kSGMalformedCodePoint)
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The text as it goes in a log line: on one line, and cut when long.
std::string excerpt(const std::u32string& text)
{
    // The cut counts code points rather than bytes, so no UTF-8 sequence is split.
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kLoggedCharacters; ++i) {
        if (text[i] == U'\n')
            out += "\\n";
        else
            appendUtf8(out, text[i]);
    }
    if (text.size() > kLoggedCharacters)
        out += "...";
    return out;
}

// "U+1F600, U+1F601 (why)", or nothing for no characters.
std::string named(const std::vector<char32_t>& characters, const char* why)
{
    std::string out;
    for (std::size_t i = 0; i < characters.size() && i < kLoggedCharacters; ++i) {
        // Room for "U+", eight hexadecimal digits and the terminator, which covers any 32-bit
        // value.
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned int>(characters[i]));
        out += (out.empty() ? "" : ", ") + std::string(code);
    }
    // Tells how many were left out: 45 characters list 40 and then "and 5 more".
    if (characters.size() > kLoggedCharacters)
        out += " and " + std::to_string(characters.size() - kLoggedCharacters) + " more";
    if (!out.empty())
        out += std::string(" (") + why + ")";
    return out;
}

// The font's page image; a missing one is named, as the user has to supply it.
SGTexture2D* pageTexture(SGBMFontConfiguration* config, const char* fntFile)
{
    const std::string& image = config->getAtlasName();
    SGTexture2D* texture =
        image.empty() ? nullptr : SGTextureCache::sharedTextureCache()->addImage(image.c_str());
    if (!texture) {
        // A description in another form yields no image name, so the form is reported as the cause
        // before the plainer message about a missing page.
        const SGBMFontConfiguration::Form form = config->getForm();
        if (image.empty() && form != SGBMFontConfiguration::kFormText)
            SGLog("SGLabelBMFont: font %s is in the %s form of the bitmap-font format; only the "
                  "text form is read",
                  fntFile,
                  form == SGBMFontConfiguration::kFormXML    ? "XML"
                  : form == SGBMFontConfiguration::kFormJSON ? "JSON"
                                                             : "binary");
        else if (image.empty())
            SGLog("SGLabelBMFont: font %s names no image for page 0", fntFile);
        else
            SGLog("SGLabelBMFont: font %s: page image %s is missing", fntFile, image.c_str());
    }
    return texture;
}

} // namespace

SGLabelBMFont::~SGLabelBMFont()
{
    // Gives up the reference taken in initWithString or setFntFile.
    SG_SAFE_RELEASE(m_pConfiguration);
}

void SGLabelBMFont::purgeCachedData()
{
    FNTConfigRemoveCache();
}

SGLabelBMFont* SGLabelBMFont::create()
{
    auto* label = new SGLabelBMFont();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

SGLabelBMFont* SGLabelBMFont::create(const char* str, const char* fntFile)
{
    // A width of -1 means no wrapping, since updateLabel breaks lines only for a width above zero.
    return create(str, fntFile, -1.0f, kAlignmentLeft, SGPointZero);
}

SGLabelBMFont* SGLabelBMFont::create(const char* str, const char* fntFile, float width)
{
    return create(str, fntFile, width, kAlignmentLeft, SGPointZero);
}

SGLabelBMFont* SGLabelBMFont::create(const char* str, const char* fntFile, float width,
                                     int alignment)
{
    return create(str, fntFile, width, alignment, SGPointZero);
}

SGLabelBMFont* SGLabelBMFont::create(const char* str, const char* fntFile, float width,
                                     int alignment, const SGPoint& imageOffset)
{
    auto* label = new SGLabelBMFont();
    if (label->initWithString(str, fntFile, width, alignment, imageOffset)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool SGLabelBMFont::init()
{
    // Without a font only the empty text is accepted; an empty texture stands in for the page
    // until a font is set.
    return initWithString(nullptr, nullptr, -1.0f, kAlignmentLeft, SGPointZero);
}

bool SGLabelBMFont::initWithString(const char* str, const char* fntFile, float width, int alignment,
                                   const SGPoint& imageOffset)
{
    SGTexture2D* texture = nullptr;
    if (!str)
        str = "";
    if (fntFile) {
        SGBMFontConfiguration* config = FNTConfigLoadFile(fntFile);
        if (!config)
            return false;
        // Retained before the old one is released: both may be the same cached object, and
        // releasing first could drop its last reference.
        config->retain();
        SG_SAFE_RELEASE(m_pConfiguration);
        m_pConfiguration = config;
        m_sFntFile = fntFile;
        texture = pageTexture(config, fntFile);
        if (!texture)
            return false;
    } else {
        // Glyphs need a font.
        if (*str)
            return false;
        texture = new SGTexture2D();
        texture->autorelease();
    }

    // The byte length serves as the initial capacity; UTF-8 spends at least one byte on each
    // character, so it is no smaller than the number of glyphs.
    if (!SGSpriteBatchNode::initWithTexture(texture, static_cast<unsigned int>(std::strlen(str))))
        return false;

    m_fWidth = width;
    m_pAlignment = alignment;
    // Colour, opacity, offset and alignment are assigned straight to the fields, ahead of
    // setString, because the sprites made there take their values from them.
    m_cDisplayedOpacity = m_cRealOpacity = 255;
    m_tDisplayedColor = m_tRealColor = sgWHITE;
    m_bCascadeOpacityEnabled = true;
    m_bCascadeColorEnabled = true;
    m_obContentSize = SGSizeZero;
    // Follows the page texture: with premultiplied alpha, opacity has to scale the colour channels
    // as well.
    m_bIsOpacityModifyRGB = m_pobTextureAtlas->getTexture()->hasPremultipliedAlpha();
    // Set directly, as setAnchorPoint would run a layout before there is any text.
    m_obAnchorPoint = SGPoint(0.5f, 0.5f);
    m_tImageOffset = imageOffset;
    setString(str, true);
    return true;
}

// --- text ---

void SGLabelBMFont::setString(const char* newString)
{
    setString(newString, true);
}

void SGLabelBMFont::setCString(const char* label)
{
    setString(label, true);
}

// With needUpdateLabel true the text is a new source text; with false it is only the form to show,
// as when updateLabel and breakLines call back with their results.
void SGLabelBMFont::setString(const char* newString, bool needUpdateLabel)
{
    if (!newString)
        newString = "";
    if (needUpdateLabel)
        m_sInitialStringUTF8 = newString;
    setCodePoints(sgUtf8ToCodePoints(newString, -1), needUpdateLabel);
}

void SGLabelBMFont::setString(const char16_t* newString, bool needUpdateLabel)
{
    setCodePoints(sgUtf16ToCodePoints(newString), needUpdateLabel);
}

void SGLabelBMFont::setCodePoints(std::u32string codePoints, bool needUpdateLabel)
{
    sgMarkFrameChanged();
    // The text ends at a decoded zero, as a zero-terminated one would.
    codePoints.resize(std::min(codePoints.size(), codePoints.find(U'\0')));
    // Characters that 16-bit text cannot hold turn into a placeholder unit here. The code points
    // are kept beside the units so that reportUndrawable can still name the real characters.
    const std::u16string units = sgCodePointsToUtf16(codePoints);
    if (needUpdateLabel) {
        m_sInitialString = units;
        m_sInitialCodePoints = codePoints;
    } else {
        // The one place where the shown text changes; a new source text gets here through
        // updateLabel, which passes it back with the flag false.
        m_sString = units;
    }

    // Sprites of the previous text are hidden rather than removed. createFontChars shows again
    // those whose index still has a glyph, so a shorter text leaves hidden ones behind.
    if (m_pChildren) {
        for (SGObject* child : *m_pChildren)
            static_cast<SGNode*>(child)->setVisible(false);
    }
    createFontChars();

    if (needUpdateLabel) {
        reportUndrawable();
        updateLabel();
    }
}

// Logs, in one line, the characters of the source text that the font cannot show, grouped by
// reason. Line breaks are left out since they are never drawn.
void SGLabelBMFont::reportUndrawable()
{
    if (!m_pConfiguration)
        return;
    const std::set<std::uint32_t>* charSet = m_pConfiguration->getCharacterSet();
    std::vector<char32_t> pastPlane;
    std::vector<char32_t> notInFont;
    std::vector<char32_t> noncharacters;
    bool malformed = false;
    for (char32_t c : m_sInitialCodePoints) {
        if (c == U'\n' || m_reportedUndrawable.count(c) != 0)
            continue;
        // Uses the same tests as createFontChars, so a character is reported exactly when no
        // sprite would be made for it.
        const bool drawable = c < kSGUtf16Unrepresentable && charSet && charSet->count(c) != 0 &&
                              m_pConfiguration->fontDefForChar(c) != nullptr;
        if (drawable)
            continue;
        // Each character once per label and font, however often the text is set.
        m_reportedUndrawable.insert(c);
        // The malformed marker is picked out before the comparisons, so it is not listed as if it
        // were a code point of the text.
        if (c == kSGMalformedCodePoint)
            malformed = true;
        else if (c > kSGUtf16Unrepresentable)
            pastPlane.push_back(c);
        else if (c == kSGUtf16Unrepresentable)
            noncharacters.push_back(c);
        else
            notInFont.push_back(c);
    }
    std::string list;
    for (const std::string& part :
         {named(pastPlane, "past U+FFFF, which 16-bit text does not hold"),
          named(notInFont, "not in the font"), named(noncharacters, "not a character")}) {
        if (!part.empty())
            list += (list.empty() ? "" : "; ") + part;
    }
    if (malformed)
        list += std::string(list.empty() ? "" : "; ") + "malformed text";
    if (list.empty())
        return;
    SGLog("SGLabelBMFont: label \"%s\" in font %s does not draw %s",
          excerpt(m_sInitialCodePoints).c_str(), m_sFntFile.c_str(), list.c_str());
}

int SGLabelBMFont::kerningAmountForFirst(std::uint16_t first, std::uint16_t second)
{
    return m_pConfiguration ? m_pConfiguration->kerningAmount(first, second) : 0;
}

// Places a sprite for each drawable unit of m_sString and sets the content size. Positions are
// summed in font pixels and divided by the content scale factor at the end. Every placed sprite
// gets a fresh position, which is why a rerun undoes the shifts alignLines made.
void SGLabelBMFont::createFontChars()
{
    const float scale = SGDirector::sharedDirector()->getContentScaleFactor();
    if (m_sString.empty() || !m_pConfiguration) {
        setContentSize(SGSizeZero);
        return;
    }

    // Wide integers keep the sums of line heights and advances from overflowing on long texts.
    const long long commonHeight = m_pConfiguration->getCommonHeight();
    const std::size_t length = m_sString.size();
    unsigned int quantityOfLines = 1;
    // The last unit is not looked at, so a trailing line break adds no height: "a\nb\n" counts as
    // two lines.
    for (std::size_t i = 0; i + 1 < length; ++i) {
        if (m_sString[i] == u'\n')
            ++quantityOfLines;
    }
    const long long totalHeight = commonHeight * quantityOfLines;
    long long nextFontPositionX = 0;
    // The y axis points up, so the first line has the highest base. Three lines of height 30 start
    // at 60, 30 and 0.
    long long nextFontPositionY = totalHeight - commonHeight;
    long long longestLine = 0;
    // Stands for no left neighbour, at the start of the text and after each line break.
    char16_t prev = 0xFFFF;
    const sgBMFontDef* lastPlaced = nullptr;
    const std::set<std::uint32_t>* charSet = m_pConfiguration->getCharacterSet();
    SGTexture2D* texture = m_pobTextureAtlas->getTexture();

    for (std::size_t i = 0; i < length; ++i) {
        char16_t c = m_sString[i];
        if (c == u'\n') {
            nextFontPositionX = 0;
            nextFontPositionY -= commonHeight;
            // Kerning is between neighbours on one line.
            prev = 0xFFFF;
            continue;
        }
        // A character the units cannot hold; whatever glyph the font has for the unit is
        // not that character.
        if (c == kSGUtf16Unrepresentable)
            continue;
        if (!charSet || charSet->find(c) == charSet->end())
            continue;
        const sgBMFontDef* fontDef = m_pConfiguration->fontDefForChar(c);
        if (!fontDef)
            continue;

        // prev is the last glyph placed on this line. Skipped characters do not change it, so the
        // glyphs on either side of one are kerned together.
        const int kerningAmount = kerningAmountForFirst(prev, c);
        SGRect rect = fontDef->rect;
        // The rectangle goes from pixels to points; the image offset is added after the division
        // and so is itself in points.
        rect = SGRect(rect.origin.x / scale + m_tImageOffset.x,
                      rect.origin.y / scale + m_tImageOffset.y, rect.size.width / scale,
                      rect.size.height / scale);

        // The index counts line breaks and characters without a glyph too, leaving gaps in the
        // tags.
        const int tag = static_cast<int>(i);
        auto* fontChar = static_cast<SGSprite*>(getChildByTag(tag));
        if (fontChar) {
            fontChar->setVisible(true);
        } else {
            fontChar = new SGSprite();
            fontChar->initWithTexture(texture, rect);
            addChild(fontChar, tag, tag);
            // addChild holds its own reference, so the one from `new` is dropped and the label
            // alone keeps the sprite.
            fontChar->release();
            fontChar->setOpacityModifyRGB(m_bIsOpacityModifyRGB);
            fontChar->updateDisplayedColor(m_tDisplayedColor);
            fontChar->updateDisplayedOpacity(m_cDisplayedOpacity);
        }
        // Needed for reused sprites as well, since the character at this index may now be a
        // different one.
        fontChar->setTextureRect(rect, false, rect.size);

        // x and y are the centre of the glyph. yOffset runs down from the top of the line: with
        // line height 30, base 0, yOffset 5 and glyph height 20, y is 0 + 25 - 10 = 15.
        const float x = static_cast<float>(nextFontPositionX + fontDef->xOffset) +
                        fontDef->rect.size.width * 0.5f + static_cast<float>(kerningAmount);
        const float y = static_cast<float>(nextFontPositionY + (commonHeight - fontDef->yOffset)) -
                        rect.size.height * 0.5f * scale;
        fontChar->setPosition(SGPoint(x / scale, y / scale));

        // Kerning moves the pen as well as this glyph, so later glyphs follow: an advance of 12
        // with kerning -1 moves on by 11.
        nextFontPositionX += static_cast<long long>(fontDef->xAdvance) + kerningAmount;
        longestLine = std::max(longestLine, nextFontPositionX);
        prev = c;
        lastPlaced = fontDef;
    }

    float width = 0;
    if (lastPlaced) {
        width = static_cast<float>(longestLine);
        // The image of the last glyph may reach past its advance; one 14 wide with an advance of
        // 11 adds 3 to the width.
        if (lastPlaced->rect.size.width > lastPlaced->xAdvance)
            width += lastPlaced->rect.size.width - lastPlaced->xAdvance;
    }
    setContentSize(SGSize(width / scale, static_cast<float>(totalHeight) / scale));
}

// The edge of a letter with the label's own horizontal scale applied, so it compares directly with
// m_fWidth. A letter centred at 50 and 20 wide, at scale 2 with anchor 0.5, has its left edge at
// 80 and its right at 120.
float SGLabelBMFont::getLetterPosXLeft(SGSprite* sp)
{
    return sp->getPosition().x * m_fScaleX -
           (sp->getContentSize().width * m_fScaleX * sp->getAnchorPoint().x);
}

float SGLabelBMFont::getLetterPosXRight(SGSprite* sp)
{
    return sp->getPosition().x * m_fScaleX +
           (sp->getContentSize().width * m_fScaleX * sp->getAnchorPoint().x);
}

// Starts from the unwrapped source text, so breaks from an earlier width or scale disappear.
// Alignment must come last, because breakLines lays the text out again and resets every position.
void SGLabelBMFont::updateLabel()
{
    setString(m_sInitialString.c_str(), false);
    if (m_fWidth > 0)
        breakLines();
    if (m_pAlignment != kAlignmentLeft)
        alignLines();
}

// Rebuilds the shown text with line breaks where glyphs pass m_fWidth. It walks the sprites in tag
// order, with p as the matching index in the text. Finished words gather in `multiline`, the
// current one in `lastWord`, and the result is laid out again at the end.
void SGLabelBMFont::breakLines()
{
    std::vector<char16_t> units = sg_utf16_vec_from_utf16_str(m_sString.c_str());
    const std::size_t stringLength = units.size();
    std::vector<char16_t> multiline;
    std::vector<char16_t> lastWord;
    std::size_t p = 0;
    int skip = 0;
    bool startWord = false;
    bool startLine = false;
    float startOfWord = -1;
    float startOfLine = -1;

    const unsigned int childCount = m_pChildren ? m_pChildren->count() : 0;
    int highestTag = -1;
    for (unsigned int k = 0; k < childCount; ++k)
        highestTag =
            std::max(highestTag, static_cast<SGNode*>(m_pChildren->objectAtIndex(k))->getTag());

    auto appendWord = [&]() {
        multiline.insert(multiline.end(), lastWord.begin(), lastWord.end());
        lastWord.clear();
    };

    for (int j = 0; j < static_cast<int>(childCount); ++j) {
        SGSprite* sprite = nullptr;
        int extra = 0;
        // Positions without a sprite (line breaks) are skipped; a child tagged past every
        // glyph would otherwise keep the search going for ever.
        while (!(sprite = static_cast<SGSprite*>(getChildByTag(j + skip + extra)))) {
            if (j + skip + extra >= highestTag)
                break;
            ++extra;
        }
        if (!sprite)
            break;
        skip += extra;
        // A hidden sprite is left over from a longer text and has no character here, so p stays
        // where it is.
        if (!sprite->isVisible())
            continue;
        if (p >= stringLength)
            break;
        char16_t u = units[p];
        bool lineStartsHere = false;

        if (!startWord) {
            startOfWord = getLetterPosXLeft(sprite);
            startWord = true;
        }
        if (!startLine) {
            // The line is measured from the start of its first word. After a break at a space,
            // startOfWord still belongs to the word that moved down, so letters already passed
            // count towards the new line.
            startOfLine = startOfWord;
            startLine = true;
            lineStartsHere = true;
        }

        // A line break has no sprite, so the walk has already found the letter after it while p
        // still points at the break. For "ab\ncd" the third step finds tag 3 with extra 1 and p at
        // 2; adding extra brings p to the "c".
        if (u == u'\n') {
            sgUtf16TrimTrailingSpace(lastWord);
            lastWord.push_back(u'\n');
            // Further breaks among the skipped positions are blank lines; keep them.
            for (std::size_t k = p + 1; k < p + std::size_t(extra) && k < stringLength; ++k) {
                if (units[k] == u'\n')
                    lastWord.push_back(u'\n');
            }
            appendWord();
            p += std::size_t(extra);
            if (p >= stringLength)
                break;
            u = units[p];
            startOfWord = getLetterPosXLeft(sprite);
            startOfLine = startOfWord;
            startWord = startLine = true;
            lineStartsHere = true;
        }

        // Tested before the width, so a space may hang over the edge without causing a break. The
        // finished word and its space move to `multiline`.
        if (sgIsUnicodeSpace(u)) {
            lastWord.push_back(u);
            appendWord();
            startWord = false;
            startOfWord = -1;
            ++p;
            continue;
        }

        // A glyph wider than the width on a line of its own stays there: breaking before it
        // would measure it again as the first of a new line without end.
        if (getLetterPosXRight(sprite) - startOfLine > m_fWidth &&
            !(m_bLineBreakWithoutSpaces && lineStartsHere)) {
            // Breaks before the current word, not the current letter. With 10-wide glyphs and a
            // width of 45, "aa bb" passes the limit at the last "b", which ends at 50, and becomes
            // "aa\nbb".
            if (!m_bLineBreakWithoutSpaces) {
                lastWord.push_back(u);
                if (sgUtf16FindLastNotChar(multiline, u' ') != -1)
                    sgUtf16TrimTrailingSpace(multiline);
                else
                    multiline.clear();
                // With nothing before the word, a break would only make an empty first line, so an
                // overlong first word stays where it is.
                if (!multiline.empty())
                    multiline.push_back(u'\n');
                ++p;
                startLine = false;
                startOfLine = -1;
            } else {
                sgUtf16TrimTrailingSpace(lastWord);
                lastWord.push_back(u'\n');
                appendWord();
                startWord = startLine = false;
                startOfWord = startOfLine = -1;
                // Steps back so the same sprite is measured again, now as the first of the new
                // line; p has not moved, so its character is not lost.
                if (p < stringLength)
                    --j;
                else
                    break;
            }
            continue;
        }

        lastWord.push_back(u);
        ++p;
    }
    // The last word has no space after it to move it over.
    appendWord();
    // Trailing line breaks have no sprite to reach them in the walk.
    for (; p < stringLength; ++p) {
        if (units[p] == u'\n')
            multiline.push_back(u'\n');
    }
    // The setString overload used here takes zero-terminated text. The false flag leaves the
    // source text alone and prevents a further call to updateLabel.
    multiline.push_back(0);
    setString(multiline.data(), false);
}

// Shifts the sprites of each line to centre or right-align them within the content width. It
// expects positions fresh from createFontChars, as a second run over shifted ones would measure
// from the wrong place.
void SGLabelBMFont::alignLines()
{
    const std::size_t length = m_sString.size();
    std::size_t i = 0;
    int lineNumber = 0;
    std::size_t lineLength = 0;
    // Runs one step past the end so that the last line is closed like the others.
    for (std::size_t ctr = 0; ctr <= length; ++ctr) {
        const char16_t c = ctr < length ? m_sString[ctr] : 0;
        if (c != u'\n' && c != 0) {
            ++lineLength;
            continue;
        }
        if (lineLength == 0) {
            ++lineNumber;
            continue;
        }
        // `i` counts the characters of earlier lines without their breaks, and lineNumber adds
        // those back. In "ab\ncde" the second line has i 2, length 3 and lineNumber 1, giving tag
        // 5, the index of "e".
        const int lastTag = static_cast<int>(i + lineLength - 1) + lineNumber;
        // A line whose last character has no glyph is left as it is, but still counted so
        // the lines after it keep their tags.
        if (auto* lastLetter = static_cast<SGSprite*>(getChildByTag(lastTag))) {
            // The right edge of the last letter serves as the line's width. With a content width
            // of 100 and a line of 60, centring shifts by 20 and right alignment by 40.
            const float lineWidth =
                lastLetter->getPosition().x + lastLetter->getContentSize().width * 0.5f;
            float shift = 0;
            if (m_pAlignment == kAlignmentCenter)
                shift = getContentSize().width * 0.5f - lineWidth * 0.5f;
            else if (m_pAlignment == kAlignmentRight)
                shift = getContentSize().width - lineWidth;
            if (shift != 0) {
                for (std::size_t k = 0; k < lineLength; ++k) {
                    const int tag = static_cast<int>(i + k) + lineNumber;
                    if (SGNode* letter = getChildByTag(tag))
                        letter->setPosition(letter->getPosition() + SGPoint(shift, 0));
                }
            }
        }
        i += lineLength;
        ++lineNumber;
        lineLength = 0;
    }
}

void SGLabelBMFont::setAlignment(int alignment)
{
    m_pAlignment = alignment;
    updateLabel();
}

void SGLabelBMFont::setWidth(float width)
{
    m_fWidth = width;
    updateLabel();
}

void SGLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    m_bLineBreakWithoutSpaces = breakWithoutSpace;
    updateLabel();
}

void SGLabelBMFont::setScale(float scale)
{
    SGSpriteBatchNode::setScale(scale);
    // Wrapping measures letters at the label's scale, so a new scale can move the line breaks.
    updateLabel();
}

void SGLabelBMFont::setScaleX(float scaleX)
{
    SGSpriteBatchNode::setScaleX(scaleX);
    updateLabel();
}

void SGLabelBMFont::setScaleY(float scaleY)
{
    SGSpriteBatchNode::setScaleY(scaleY);
    updateLabel();
}

void SGLabelBMFont::setAnchorPoint(const SGPoint& point)
{
    if (!point.equals(m_obAnchorPoint)) {
        SGSpriteBatchNode::setAnchorPoint(point);
        updateLabel();
    }
}

void SGLabelBMFont::setFntFile(const char* fntFile)
{
    if (!fntFile || m_sFntFile == fntFile)
        return;
    // The configuration and page texture are both obtained before anything changes, so on failure
    // the label keeps its old font.
    SGBMFontConfiguration* config = FNTConfigLoadFile(fntFile);
    if (!config)
        return;
    SGTexture2D* texture = pageTexture(config, fntFile);
    if (!texture)
        return;
    m_sFntFile = fntFile;
    // Retained first for the same reason as in initWithString.
    config->retain();
    SG_SAFE_RELEASE(m_pConfiguration);
    m_pConfiguration = config;
    // Comes before the layout, which creates new sprites from the atlas's texture.
    setTexture(texture);
    createFontChars();
    // What the old font lacked says nothing about this one, so the characters are checked and
    // reported anew.
    m_reportedUndrawable.clear();
    reportUndrawable();
}

// --- colour ---

void SGLabelBMFont::setColor(const sgColor3B& color)
{
    m_tDisplayedColor = m_tRealColor = color;
    sgColor3B parentColor = sgWHITE;
    // The parent's colour counts only if both the label and the parent cascade; otherwise white
    // leaves the label's own colour unchanged.
    if (m_bCascadeColorEnabled) {
        auto* parent = dynamic_cast<SGRGBAProtocol*>(m_pParent);
        if (parent && parent->isCascadeColorEnabled())
            parentColor = parent->getDisplayedColor();
    }
    // The glyphs take the label's colour even when it does not follow its parent.
    updateDisplayedColor(parentColor);
}

void SGLabelBMFont::setOpacity(std::uint8_t opacity)
{
    m_cDisplayedOpacity = m_cRealOpacity = opacity;
    std::uint8_t parentOpacity = 255;
    if (m_bCascadeOpacityEnabled) {
        auto* parent = dynamic_cast<SGRGBAProtocol*>(m_pParent);
        if (parent && parent->isCascadeOpacityEnabled())
            parentOpacity = parent->getDisplayedOpacity();
    }
    // Recomputes the displayed value from the real one and hands it to the glyphs; 255 from above
    // keeps it as set.
    updateDisplayedOpacity(parentOpacity);
}

void SGLabelBMFont::updateDisplayedColor(const sgColor3B& parentColor)
{
    // Computed from the real colour, not the last displayed one, so repeated parent changes do not
    // darken the label step by step.
    m_tDisplayedColor.r = modulate(m_tRealColor.r, parentColor.r);
    m_tDisplayedColor.g = modulate(m_tRealColor.g, parentColor.g);
    m_tDisplayedColor.b = modulate(m_tRealColor.b, parentColor.b);
    if (!m_pChildren)
        return;
    for (SGObject* child : *m_pChildren) {
        if (auto* rgba = dynamic_cast<SGRGBAProtocol*>(child))
            rgba->updateDisplayedColor(m_tDisplayedColor);
    }
}

void SGLabelBMFont::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    // Starts from the real opacity too, so a parent that fades out and back in restores the label
    // fully.
    m_cDisplayedOpacity = modulate(m_cRealOpacity, parentOpacity);
    if (!m_pChildren)
        return;
    for (SGObject* child : *m_pChildren) {
        if (auto* rgba = dynamic_cast<SGRGBAProtocol*>(child))
            rgba->updateDisplayedOpacity(m_cDisplayedOpacity);
    }
}

void SGLabelBMFont::setOpacityModifyRGB(bool isOpacityModifyRGB)
{
    // Stored as well as passed on, because createFontChars applies it to sprites made later.
    m_bIsOpacityModifyRGB = isOpacityModifyRGB;
    if (!m_pChildren)
        return;
    for (SGObject* child : *m_pChildren) {
        if (auto* rgba = dynamic_cast<SGRGBAProtocol*>(child))
            rgba->setOpacityModifyRGB(isOpacityModifyRGB);
    }
}

} // namespace sg
