#include "engine/platform/SGApplication.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "engine/files/SGFileUtils.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"

namespace sg {

namespace {

SGApplication* s_sharedApplication = nullptr;

// The user's first preferred language identifier, such as "pt_BR.UTF-8".
std::string preferredLanguage()
{
    const char* list = std::getenv("LANGUAGE");
    if (list != nullptr && list[0] != '\0') {
        const std::string languages(list);
        return languages.substr(0, languages.find(':'));
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    return std::string();
}

// The director starts the frame timer through this; headless runs have no application.
void setFrameTimerInterval(double interval)
{
    if (s_sharedApplication)
        s_sharedApplication->setAnimationInterval(interval);
}

} // namespace

SGApplication::SGApplication()
{
    s_sharedApplication = this;
    SGDirector::setFrameTimer(setFrameTimerInterval);
}

SGApplication::~SGApplication()
{
    if (s_sharedApplication == this) {
        s_sharedApplication = nullptr;
    }
}

SGApplication* SGApplication::sharedApplication()
{
    return s_sharedApplication;
}

int SGApplication::run()
{
    if (!applicationDidFinishLaunching()) {
        return 0;
    }
    SGWindowShell* shell = SGWindowShell::sharedWindowShell();
    // Closing the window or a quit request ends the director; its next pass
    // purges it, which ends the frame driver. Once the driver has ended the
    // director is gone and must not be made again.
    shell->setQuitHandler([shell] {
        if (shell->isMainLoopRunning()) {
            SGDirector::sharedDirector()->end();
        }
    });
    shell->setReshapeHandler([this, shell] {
        if (!shell->isMainLoopRunning()) {
            return;
        }
        SGDirector* director = SGDirector::sharedDirector();
        if (director->getOpenGLView() == nullptr) {
            return;
        }
        const SGSize frame = SGEGLView::sharedOpenGLView()->getFrameSize();
        // The view has already given the director its new size and projection (through
        // the design resolution), in points whatever the content scale.
        applicationScreenSizeChanged(static_cast<int>(frame.width), static_cast<int>(frame.height));
        director->drawScene();
    });
    shell->startMainLoop([] { SGDirector::sharedDirector()->mainLoop(); });
    return 0;
}

void SGApplication::setAnimationInterval(double interval)
{
    SGWindowShell::sharedWindowShell()->setFrameInterval(interval);
}

sgLanguageType SGApplication::getCurrentLanguage()
{
    std::string code = preferredLanguage();
    code = code.substr(0, code.find_first_of("_-.@"));
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    struct Entry
    {
        const char* code;
        sgLanguageType language;
    };
    static const Entry table[] = {
        {"zh", kLanguageChinese},  {"en", kLanguageEnglish},   {"fr", kLanguageFrench},
        {"it", kLanguageItalian},  {"de", kLanguageGerman},    {"es", kLanguageSpanish},
        {"nl", kLanguageDutch},    {"ru", kLanguageRussian},   {"ko", kLanguageKorean},
        {"ja", kLanguageJapanese}, {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese},
        {"ar", kLanguageArabic},
    };
    for (const Entry& entry : table) {
        if (code == entry.code) {
            return entry.language;
        }
    }
    return kLanguageEnglish;
}

void SGApplication::setResourceRootPath(const std::string& rootResDir)
{
    m_resourceRootPath = rootResDir;
    if (!m_resourceRootPath.empty() && m_resourceRootPath.back() != '/') {
        m_resourceRootPath += '/';
    }
    SGFileUtils* files = SGFileUtils::sharedFileUtils();
    std::vector<std::string> paths = files->getSearchPaths();
    paths.insert(paths.begin(), m_resourceRootPath);
    files->setSearchPaths(paths);
}

void SGApplication::setStartupScriptFilename(const std::string& startupScriptFile)
{
    m_startupScriptFilename = startupScriptFile;
    std::replace(m_startupScriptFilename.begin(), m_startupScriptFilename.end(), '\\', '/');
}

} // namespace sg
