/*
 * Stores engine settings as boxed values in one dictionary, reached through a shared instance made
 * on demand. init fills in the build facts, setGPUInfo adds what the graphics driver reported, and
 * loadConfigFile merges keys from a file. The typed getters all go through getObject and fall back
 * to the caller's default. After a merge the director is told to read its settings again, so the
 * table and the director stay in step.
 */
#include "engine/scene/SGConfiguration.h"

#include "engine/base/SGBool.h"
#include "engine/base/SGDataVisitor.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGDouble.h"
#include "engine/base/SGInteger.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGVersion.h"

namespace sg {

namespace {

SGConfiguration* s_sharedConfiguration = nullptr;

} // namespace

SGConfiguration* SGConfiguration::sharedConfiguration()
{
    if (!s_sharedConfiguration) {
        s_sharedConfiguration = new SGConfiguration();
        s_sharedConfiguration->init();
        // After a purge the next call builds a new instance and registers again; registerPurge
        // keeps one entry per order value, so the repeat replaces the earlier one.
        SGDirector::registerPurge(kSGPurgeConfiguration, purgeConfiguration);
    }
    return s_sharedConfiguration;
}

void SGConfiguration::purgeConfiguration()
{
    SG_SAFE_RELEASE_NULL(s_sharedConfiguration);
}

SGConfiguration::~SGConfiguration()
{
    SG_SAFE_RELEASE(m_pValueDict);
}

bool SGConfiguration::init()
{
    m_pValueDict = new SGDictionary();
    m_pValueDict->setObject(SGString::create(sgVersion()), "sg.version");
    m_pValueDict->setObject(SGBool::create(false), "sg.compiled_with_profiler");
    m_pValueDict->setObject(SGBool::create(true), "sg.compiled_with_gl_state_cache");
    return true;
}

void SGConfiguration::setGPUInfo(const char* vendor, const char* renderer, const char* version,
                                 const char* extensions, int maxTextureSize, int maxTextureUnits)
{
    // Null texts are stored as empty strings, so the three keys are present after the call
    // whatever was reported.
    m_pValueDict->setObject(SGString::create(vendor ? vendor : ""), "gl.vendor");
    m_pValueDict->setObject(SGString::create(renderer ? renderer : ""), "gl.renderer");
    m_pValueDict->setObject(SGString::create(version ? version : ""), "gl.version");

    m_sGlExtensions = extensions ? extensions : "";
    // Must be set before the lookups below, because checkForGLExtension answers false until it is.
    m_bGathered = true;

    m_nMaxTextureSize = maxTextureSize;
    m_pValueDict->setObject(SGInteger::create(m_nMaxTextureSize), "gl.max_texture_size");
    m_nMaxTextureUnits = maxTextureUnits;
    m_pValueDict->setObject(SGInteger::create(m_nMaxTextureUnits), "gl.max_texture_units");

    m_bSupportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    m_pValueDict->setObject(SGBool::create(m_bSupportsPVRTC), "gl.supports_PVRTC");
    // Taken as given, not looked up in the extension string.
    m_bSupportsNPOT = true;
    m_pValueDict->setObject(SGBool::create(m_bSupportsNPOT), "gl.supports_NPOT");
    // The search is by substring, so this name also matches the longer
    // GL_IMG_texture_format_BGRA8888.
    m_bSupportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    m_pValueDict->setObject(SGBool::create(m_bSupportsBGRA8888), "gl.supports_BGRA8888");
    m_bSupportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    m_pValueDict->setObject(SGBool::create(m_bSupportsDiscardFramebuffer),
                            "gl.supports_discard_framebuffer");
    // Given without a vendor prefix, so that GL_OES_vertex_array_object and
    // GL_ARB_vertex_array_object both match.
    m_bSupportsShareableVAO = checkForGLExtension("vertex_array_object");
    m_pValueDict->setObject(SGBool::create(m_bSupportsShareableVAO),
                            "gl.supports_vertex_array_object");
}

void SGConfiguration::dumpInfo() const
{
    SGPrettyPrinter visitor(0);
    m_pValueDict->acceptVisitor(visitor);
    visitor.getResult(); // rendered and discarded: the table is only for debugging
}

bool SGConfiguration::checkForGLExtension(const std::string& searchName) const
{
    return m_bGathered && m_sGlExtensions.find(searchName) != std::string::npos;
}

const char* SGConfiguration::getCString(const char* key, const char* defaultValue) const
{
    // A cast of null gives null, so a missing key and a value of another type both end at the
    // default.
    if (SGString* string = dynamic_cast<SGString*>(getObject(key)))
        return string->getCString();
    return defaultValue;
}

// A number box is not converted: an integer 1 yields the default.
bool SGConfiguration::getBool(const char* key, bool defaultValue) const
{
    SGObject* value = getObject(key);
    if (SGBool* boolean = dynamic_cast<SGBool*>(value))
        return boolean->getValue();
    if (SGString* string = dynamic_cast<SGString*>(value))
        return string->boolValue();
    return defaultValue;
}

// Text is accepted too, so a setting stored as the string "30" reads as 30.0.
double SGConfiguration::getNumber(const char* key, double defaultValue) const
{
    SGObject* value = getObject(key);
    if (SGDouble* number = dynamic_cast<SGDouble*>(value))
        return number->getValue();
    if (SGInteger* integer = dynamic_cast<SGInteger*>(value))
        return double(integer->getValue());
    if (SGString* string = dynamic_cast<SGString*>(value))
        return string->doubleValue();
    return defaultValue;
}

SGObject* SGConfiguration::getObject(const char* key) const
{
    // The typed getters rely on this null test, which turns a null key into their default.
    return key ? m_pValueDict->objectForKey(std::string(key)) : nullptr;
}

void SGConfiguration::setObject(const char* key, SGObject* value)
{
    if (key && value)
        m_pValueDict->setObject(value, std::string(key));
}

void SGConfiguration::loadConfigFile(const char* filename)
{
    if (!filename)
        return;
    SGDictionary* file =
        SGFileUtils::sharedFileUtils()->createSGDictionaryWithContentsOfFile(filename);
    if (!file)
        return;
    SGDictionary* metadata = dynamic_cast<SGDictionary*>(file->objectForKey("metadata"));
    SGString* format =
        metadata ? dynamic_cast<SGString*>(metadata->objectForKey("format")) : nullptr;
    SGDictionary* data = dynamic_cast<SGDictionary*>(file->objectForKey("data"));
    // A file that lacks the right format or a data section leaves the table untouched, and the
    // director is not asked to read its settings again.
    if (format && format->intValue() == 1 && data) {
        // Build facts and gathered GPU facts are never overridden by a file.
        for (SGDictElement* element : *data) {
            std::string key = element->getStrKey();
            // It also follows that when two files name the same key, the one loaded first wins.
            // GPU facts are different if they arrive after the file, since setGPUInfo overwrites
            // its keys.
            if (!m_pValueDict->objectForKey(key))
                m_pValueDict->setObject(element->getObject(), key);
        }
        // The director re-reads its start-up settings from here.
        SGDirector::sharedDirector()->setDefaultValues();
    }
    // Reached whether or not the contents were accepted, because this method owns the dictionary
    // it was given.
    file->release();
}

} // namespace sg
