/*
 * Reads the text form of a bitmap font description into glyph and kerning tables and keeps the
 * loaded configurations in a cache. FNTConfigLoadFile looks a name up and, on a miss, goes through
 * create, initWithFNTfile and parseConfigFile to parseConfigText, which splits the text into lines
 * and passes each known kind to its own parser. Those parsers pull fields out by key, so the order
 * of fields within a line matters little. Lookups afterwards only read the tables, until a reload
 * or purge empties them.
 */
#include "engine/labels/SGBMFontConfiguration.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/scene/SGDirector.h"

namespace sg {

namespace {

// Null until the first load and again after FNTConfigRemoveCache; FNTConfigLoadFile creates it on
// demand.
SGDictionary* s_pConfigurations = nullptr;

bool startsWith(const std::string& line, std::string_view prefix)
{
    // compare clamps the count to the line's length, so a line shorter than the prefix is a plain
    // mismatch and does not throw.
    return line.compare(0, prefix.size(), prefix) == 0;
}

// The text after the first occurrence of `key` up to the next blank or the line's end;
// false when the line has no such key.
bool valueOf(const std::string& line, std::string_view key, std::string* value)
{
    // The key is matched as a plain substring, so it must not also occur earlier in the line as
    // the end of another key. A quoted value containing blanks would be cut at the first one,
    // which is why parseImageFileName searches for the quotes itself.
    std::string::size_type at = line.find(key.data(), 0, key.size());
    if (at == std::string::npos)
        return false;
    at += key.size();
    std::string::size_type end = line.find(' ', at);
    *value = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    return true;
}

// Integer fields read as scanf's %d, %u and %hd would, keeping the low bits of values
// out of range instead of relying on what scanf does with them.
bool longOf(const std::string& line, std::string_view key, long long* out)
{
    // A missing key returns false and leaves the caller's default in place. A key whose value has
    // no digits counts as present and gives 0. A carriage return left at the line's end does no
    // harm, as the conversion stops there.
    std::string value;
    if (!valueOf(line, key, &value))
        return false;
    *out = std::strtoll(value.c_str(), nullptr, 10);
    return true;
}

bool floatOf(const std::string& line, std::string_view key, float* out)
{
    std::string value;
    if (!valueOf(line, key, &value))
        return false;
    *out = std::strtof(value.c_str(), nullptr);
    return true;
}

// The binary form starts with its magic; the XML form, after an optional byte-order mark
// and blanks, with a tag, and the JSON form there with an object.
SGBMFontConfiguration::Form formOf(std::string_view text)
{
    if (text.substr(0, 3) == "BMF")
        return SGBMFontConfiguration::kFormBinary;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // The view was passed by value, so skipping the mark above does not alter the caller's text.
    // Empty or all-blank text gives npos and is classed as the text form.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && text[first] == '<')
        return SGBMFontConfiguration::kFormXML;
    if (first != std::string_view::npos && text[first] == '{')
        return SGBMFontConfiguration::kFormJSON;
    return SGBMFontConfiguration::kFormText;
}

std::uint32_t kerningKey(std::uint32_t first, std::uint32_t second)
{
    // Both ids are kept by their low 16 bits, matching the 16-bit arguments of kerningAmount. The
    // pair 65, 86 becomes 0x00410056, while 86, 65 gives a different key, as kerning depends on
    // the order.
    return (first << 16) | (second & 0xFFFF);
}

} // namespace

SGBMFontConfiguration::~SGBMFontConfiguration()
{
    purgeTables();
    m_sAtlasName.clear();
    delete m_pCharacterSet;
}

void SGBMFontConfiguration::purgeTables()
{
    m_pFontDefDictionary.clear();
    m_pKerningDictionary.clear();
}

// Returns an autoreleased object, so a caller that keeps it must retain it. A failed load deletes
// the object and returns null.
SGBMFontConfiguration* SGBMFontConfiguration::create(const char* fntFile)
{
    auto* config = new SGBMFontConfiguration();
    if (config->initWithFNTfile(fntFile)) {
        config->autorelease();
        return config;
    }
    delete config;
    return nullptr;
}

bool SGBMFontConfiguration::initWithFNTfile(const char* fntFile)
{
    // The tables are emptied first because parsing adds to them, and a second load would otherwise
    // mix two fonts. Padding, line height and atlas name are not reset here; they change when the
    // new text supplies them.
    purgeTables();
    delete m_pCharacterSet;
    m_pCharacterSet = parseConfigFile(fntFile);
    return m_pCharacterSet != nullptr;
}

std::set<std::uint32_t>* SGBMFontConfiguration::parseConfigFile(const char* fntFile)
{
    if (!fntFile)
        return nullptr;
    SGFileUtils* files = SGFileUtils::sharedFileUtils();
    std::string fullPath = files->fullPathForFilename(fntFile);
    SGString* contents = SGString::createWithContentsOfFile(fullPath.c_str());
    if (!contents)
        return nullptr;
    // The name is passed as it was given, not as the full path, because the page's image name is
    // resolved relative to it. The length goes along so that a zero byte does not end the text
    // early.
    return parseConfigText(contents->getCString(), contents->length(), fntFile);
}

std::set<std::uint32_t>*
SGBMFontConfiguration::parseConfigText(const char* text, std::size_t length, const char* fntFile)
{
    // The caller owns this set. It is returned even when no glyph was found, so an empty set still
    // counts as a successful load; null comes from parseConfigFile when the file cannot be read.
    auto* validChars = new std::set<std::uint32_t>();
    // Glyphs are cut from page 0 only; the other pages and their glyphs are left out.
    int otherPages = 0;
    int glyphsLeftOut = 0;
    std::string_view all(text ? text : "", text ? length : 0);
    // The form is only recorded here; the loop below runs whichever it is.
    m_eForm = formOf(all);
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t newline = all.find('\n', start);
        std::size_t end = newline == std::string_view::npos ? all.size() : newline;
        std::string line(all.substr(start, end - start));
        // For a last line without a newline, end is the text's size, so start moves past it and
        // the loop stops.
        start = end + 1;

        // The order of these tests matters: a "chars count" line also begins with "char", so it
        // has to be caught before the glyph branch.
        if (startsWith(line, "info face")) {
            parseInfoArguments(line);
        } else if (startsWith(line, "common lineHeight")) {
            parseCommonArguments(line);
        } else if (startsWith(line, "page id")) {
            long long id = 0;
            // Without an id the value stays 0, and the line is taken as page 0.
            longOf(line, "id=", &id);
            if (id == 0)
                parseImageFileName(line, fntFile);
            else
                ++otherPages;
        } else if (startsWith(line, "chars c")) {
            // The glyph count; the glyphs themselves follow.
        } else if (startsWith(line, "char")) {
            sgBMFontDef def;
            long long page = 0;
            // A glyph without a page field is treated as being on page 0.
            if (longOf(line, "page=", &page) && page != 0) {
                ++glyphsLeftOut;
            } else if (parseCharacterDefinition(line, &def)) {
                // When an id is repeated, the last definition wins; the set simply keeps the id
                // once.
                m_pFontDefDictionary[def.charID] = def;
                validChars->insert(def.charID);
            }
        } else if (startsWith(line, "kerning first")) {
            parseKerningEntry(line);
        }
    }
    if (otherPages > 0)
        SGLog("SGBMFontConfiguration: %s has %d pages; only page 0 is read, the other pages "
              "and their %d glyphs are not",
              fntFile ? fntFile : "a font", otherPages + 1, glyphsLeftOut);
    return validChars;
}

void SGBMFontConfiguration::parseInfoArguments(const std::string& line)
{
    std::string value;
    if (!valueOf(line, "padding=", &value))
        return;
    // Listed as up, right, down, left.
    int values[4] = {0, 0, 0, 0};
    const char* p = value.c_str();
    // Stops at the first part that is not a number or is not followed by a comma, leaving the rest
    // 0: "8,4" gives top 8, right 4, bottom 0 and left 0.
    for (int i = 0; i < 4; ++i) {
        char* next = nullptr;
        long v = std::strtol(p, &next, 10);
        if (next == p)
            break;
        values[i] = static_cast<int>(v);
        p = next;
        if (*p != ',')
            break;
        ++p;
    }
    m_tPadding.top = values[0];
    m_tPadding.right = values[1];
    m_tPadding.bottom = values[2];
    m_tPadding.left = values[3];
}

void SGBMFontConfiguration::parseCommonArguments(const std::string& line)
{
    long long height = 0;
    if (longOf(line, "lineHeight=", &height))
        m_nCommonHeight = static_cast<int>(height);
}

void SGBMFontConfiguration::parseImageFileName(const std::string& line, const char* fntFile)
{
    // The name is what stands between the first two quotes, so it may contain blanks. If either
    // quote is missing, the atlas name stays as it was.
    std::string::size_type open = line.find('"');
    if (open == std::string::npos)
        return;
    std::string::size_type close = line.find('"', open + 1);
    if (close == std::string::npos)
        return;
    std::string name = line.substr(open + 1, close - open - 1);
    // The same rule as every name inside a content file; a refused page leaves the
    // font without an image.
    std::string page =
        SGFileUtils::sharedFileUtils()->contentPathFromRelativeFile(name, fntFile ? fntFile : "");
    if (!page.empty())
        m_sAtlasName = page;
}

bool SGBMFontConfiguration::parseCharacterDefinition(const std::string& line, sgBMFontDef* def)
{
    long long id = 0, xOffset = 0, yOffset = 0, xAdvance = 0;
    float x = 0, y = 0, width = 0, height = 0;
    // Every key is needed; a line that lacks one defines no glyph.
    if (!longOf(line, "id=", &id) || !floatOf(line, "x=", &x) || !floatOf(line, "y=", &y) ||
        !floatOf(line, "width=", &width) || !floatOf(line, "height=", &height) ||
        !longOf(line, "xoffset=", &xOffset) || !longOf(line, "yoffset=", &yOffset) ||
        !longOf(line, "xadvance=", &xAdvance))
        return false;
    // def is written only once all the fields have been found, so a refused line leaves it alone.
    def->charID = static_cast<std::uint32_t>(id);
    def->rect = SGRect(x, y, width, height);
    // The offsets and the advance keep their low 16 bits: 40000 is stored as -25536.
    def->xOffset = static_cast<std::int16_t>(xOffset);
    def->yOffset = static_cast<std::int16_t>(yOffset);
    def->xAdvance = static_cast<std::int16_t>(xAdvance);
    return true;
}

void SGBMFontConfiguration::parseKerningEntry(const std::string& line)
{
    long long first = 0, second = 0, amount = 0;
    if (!longOf(line, "first=", &first) || !longOf(line, "second=", &second) ||
        !longOf(line, "amount=", &amount))
        return;
    // Held to the range of the advances it shifts, so layout sums cannot overflow.
    amount = std::min<long long>(std::max<long long>(amount, INT16_MIN), INT16_MAX);
    // A repeated pair overwrites the earlier amount.
    m_pKerningDictionary[kerningKey(static_cast<std::uint32_t>(first),
                                    static_cast<std::uint32_t>(second))] = static_cast<int>(amount);
}

const sgBMFontDef* SGBMFontConfiguration::fontDefForChar(std::uint32_t charID) const
{
    // The result points into the table, so it must not be used after a reload, a purge or the
    // configuration's destruction. Null means the font has no such glyph.
    auto found = m_pFontDefDictionary.find(charID);
    return found == m_pFontDefDictionary.end() ? nullptr : &found->second;
}

int SGBMFontConfiguration::kerningAmount(std::uint16_t first, std::uint16_t second) const
{
    // A pair without an entry gives 0, so callers can add the result without a test.
    auto found = m_pKerningDictionary.find(kerningKey(first, second));
    return found == m_pKerningDictionary.end() ? 0 : found->second;
}

const char* SGBMFontConfiguration::description()
{
    return SGString::createWithFormat(
               "<SGBMFontConfiguration = %08zX | Glphys:%d Kernings:%d | Image = %s>",
               reinterpret_cast<std::size_t>(this), static_cast<int>(glyphCount()),
               static_cast<int>(kerningCount()), m_sAtlasName.c_str())
        ->getCString();
}

SGBMFontConfiguration* FNTConfigLoadFile(const char* fntFile)
{
    if (!fntFile)
        return nullptr;
    // Removing the cache resets the pointer, so the next load comes through here again and repeats
    // the registration.
    if (!s_pConfigurations) {
        s_pConfigurations = new SGDictionary();
        SGDirector::registerPurge(kSGPurgeFontConfigurations, FNTConfigRemoveCache,
                                  FNTConfigRemoveCache);
    }
    // The key is the name exactly as given, so two spellings of one path are parsed and stored
    // separately. A failed load is not stored, and the next request tries the file again.
    auto* config = static_cast<SGBMFontConfiguration*>(s_pConfigurations->objectForKey(fntFile));
    if (!config) {
        config = SGBMFontConfiguration::create(fntFile);
        if (config)
            s_pConfigurations->setObject(config, fntFile);
    }
    return config;
}

void FNTConfigRemoveCache()
{
    // Clearing the pointer makes a second call do nothing. A configuration that nobody else has
    // retained may be destroyed here, so users must hold their own reference across a purge.
    if (s_pConfigurations) {
        s_pConfigurations->removeAllObjects();
        s_pConfigurations->release();
        s_pConfigurations = nullptr;
    }
}

} // namespace sg
