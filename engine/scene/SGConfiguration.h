#pragma once

#include <string>

#include "engine/base/SGObject.h"

namespace sg {

class SGDictionary;

// The engine's table of settings and facts: three build facts from the start,
// the GPU's facts once gathered, and keys merged from a configuration file.
class SGConfiguration : public SGObject
{
public:
    static SGConfiguration* sharedConfiguration();
    static void purgeConfiguration();

    ~SGConfiguration() override;

    // Creates the value table with "sg.version" and the two build flags.
    bool init();

    // Reads the GPU's facts from the current GL context (the window layer's
    // part) and records them with setGPUInfo. Needs the context current.
    void gatherGPUInfo();
    // Records what the GPU reported: the "gl." keys, the limits and the
    // "supports" flags found in a copy of the extension string (which may be
    // null). Each call replaces the previous facts.
    void setGPUInfo(const char* vendor, const char* renderer, const char* version,
                    const char* extensions, int maxTextureSize, int maxTextureUnits);

    // Renders the table with the pretty printer; prints nothing.
    void dumpInfo() const;

    // Whether the gathered extension string contains the name (substring
    // search); false before gathering.
    bool checkForGLExtension(const std::string& searchName) const;

    int getMaxTextureSize() const { return m_nMaxTextureSize; }
    int getMaxModelviewStackDepth() const { return m_nMaxModelviewStackDepth; }
    int getMaxTextureUnits() const { return m_nMaxTextureUnits; }
    bool supportsNPOT() const { return m_bSupportsNPOT; }
    bool supportsPVRTC() const { return m_bSupportsPVRTC; }
    bool supportsBGRA8888() const { return m_bSupportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return m_bSupportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return m_bSupportsShareableVAO; }

    // The text of a string value; the default for anything else.
    const char* getCString(const char* key, const char* defaultValue = nullptr) const;
    // A boolean box, or a string read with boolValue; else the default.
    bool getBool(const char* key, bool defaultValue = false) const;
    // A double or integer box, or a string read with doubleValue; else the default.
    double getNumber(const char* key, double defaultValue = 0.0) const;
    SGObject* getObject(const char* key) const;
    void setObject(const char* key, SGObject* value);

    // Merges the "data" of a configuration file (a property list whose
    // "metadata" has "format" 1) without replacing keys already present.
    void loadConfigFile(const char* filename);

private:
    SGConfiguration() = default;

    int m_nMaxTextureSize = 0;
    int m_nMaxModelviewStackDepth = 0;
    bool m_bSupportsPVRTC = false;
    bool m_bSupportsNPOT = false;
    bool m_bSupportsBGRA8888 = false;
    bool m_bSupportsDiscardFramebuffer = false;
    bool m_bSupportsShareableVAO = false;
    int m_nMaxSamplesAllowed = 0;
    int m_nMaxTextureUnits = 0;
    // Our own copy: the text GL hands out is not ours to keep.
    std::string m_sGlExtensions;
    bool m_bGathered = false;
    SGDictionary* m_pValueDict = nullptr;
};

} // namespace sg
