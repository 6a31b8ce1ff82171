#pragma once

// The parsed form of one bitmap-font description: glyph images in a texture with their
// placement and advance, the line height, the texture's path and the kerning pairs.
// Configurations are shared through a process-wide cache keyed by the file name as given.
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"

namespace sg {

struct sgBMFontDef
{
    std::uint32_t charID = 0;
    SGRect rect; // pixels
    std::int16_t xOffset = 0;
    std::int16_t yOffset = 0;
    std::int16_t xAdvance = 0;
};

struct sgBMFontPadding
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class SGBMFontConfiguration : public SGObject
{
public:
    // The forms a description file comes in; only the text form is read.
    enum Form {
        kFormText,
        kFormXML,
        kFormBinary,
        kFormJSON,
    };

    SGBMFontConfiguration() = default;
    ~SGBMFontConfiguration() override;

    static SGBMFontConfiguration* create(const char* fntFile);
    bool initWithFNTfile(const char* fntFile);
    // A new character set, or null when the file cannot be read.
    std::set<std::uint32_t>* parseConfigFile(const char* fntFile);
    // The same parser over text already in memory; `fntFile` places the atlas name.
    std::set<std::uint32_t>* parseConfigText(const char* text, std::size_t length,
                                             const char* fntFile);

    const char* description();

    std::set<std::uint32_t>* getCharacterSet() const { return m_pCharacterSet; }
    const std::string& getAtlasName() const { return m_sAtlasName; }
    int getCommonHeight() const { return m_nCommonHeight; }
    // What the description file looked like: a file in another form gives no glyphs.
    Form getForm() const { return m_eForm; }
    const sgBMFontPadding& getPadding() const { return m_tPadding; }

    // Null when the character has no glyph.
    const sgBMFontDef* fontDefForChar(std::uint32_t charID) const;
    std::size_t glyphCount() const { return m_pFontDefDictionary.size(); }
    std::size_t kerningCount() const { return m_pKerningDictionary.size(); }
    // The adjustment between two units; 0 when the pair has none.
    int kerningAmount(std::uint16_t first, std::uint16_t second) const;

private:
    void parseInfoArguments(const std::string& line);
    void parseCommonArguments(const std::string& line);
    void parseImageFileName(const std::string& line, const char* fntFile);
    bool parseCharacterDefinition(const std::string& line, sgBMFontDef* def);
    void parseKerningEntry(const std::string& line);
    void purgeTables();

    // Keyed by character id and by (first << 16) | second. std::unordered_map rather than
    // an intrusive hash: simpler and at least as fast for integer keys.
    std::unordered_map<std::uint32_t, sgBMFontDef> m_pFontDefDictionary;
    int m_nCommonHeight = 0;
    sgBMFontPadding m_tPadding;
    std::string m_sAtlasName;
    std::unordered_map<std::uint32_t, int> m_pKerningDictionary;
    std::set<std::uint32_t>* m_pCharacterSet = nullptr;
    Form m_eForm = kFormText;
};

// The cached configuration for the name, loading it on first use; null when it cannot be
// loaded (nothing is cached then).
SGBMFontConfiguration* FNTConfigLoadFile(const char* fntFile);
// Drops the cache's references; labels keep their configurations.
void FNTConfigRemoveCache();

} // namespace sg
