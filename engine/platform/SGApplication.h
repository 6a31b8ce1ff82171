#pragma once

// The engine's application object. The game derives its application class
// from SGApplication and provides the three lifecycle hooks; the engine
// reaches the one instance through sharedApplication. Main thread only.
#include <string>

namespace sg {

enum sgLanguageType {
    kLanguageEnglish = 0,
    kLanguageChinese,
    kLanguageFrench,
    kLanguageItalian,
    kLanguageGerman,
    kLanguageSpanish,
    kLanguageDutch,
    kLanguageRussian,
    kLanguageKorean,
    kLanguageJapanese,
    kLanguageHungarian,
    kLanguagePortuguese,
    kLanguageArabic,
};

enum TargetPlatform {
    kTargetWindows,
    kTargetLinux,
    kTargetMacOS,
    kTargetAndroid,
    kTargetIphone,
    kTargetIpad,
};

class SGApplicationProtocol
{
public:
    virtual ~SGApplicationProtocol() = default;

    // The whole start-up; true lets the main loop start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The window's drawable area has a new size (a resize, full screen on or off); the GL
    // view already has it as its frame size. The scene drawn next is laid out by then.
    virtual void applicationScreenSizeChanged(int /*width*/, int /*height*/) {}

    virtual void setAnimationInterval(double interval) = 0;
    virtual sgLanguageType getCurrentLanguage() = 0;
    virtual TargetPlatform getTargetPlatform() = 0;
};

class SGApplication : public SGApplicationProtocol
{
public:
    SGApplication();
    ~SGApplication() override;

    // Null before the game's application object is built.
    static SGApplication* sharedApplication();

    // Finishes launching; when that succeeds, starts the window shell's frame
    // driver, which from then on calls the director's main loop once per
    // tick (the window shell's run loop drives it). Always 0.
    int run();

    // Sets the window shell's frame timer.
    void setAnimationInterval(double interval) override;
    // From the user's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
    sgLanguageType getCurrentLanguage() override;
    TargetPlatform getTargetPlatform() override { return kTargetMacOS; }

    // Stored with a trailing "/" and put in front of the search paths.
    void setResourceRootPath(const std::string& rootResDir);
    const std::string& getResourceRootPath() const { return m_resourceRootPath; }
    // Stored with every backslash turned into "/".
    void setStartupScriptFilename(const std::string& startupScriptFile);
    const std::string& getStartupScriptFilename() const { return m_startupScriptFilename; }

protected:
    std::string m_resourceRootPath;
    std::string m_startupScriptFilename;
};

} // namespace sg
