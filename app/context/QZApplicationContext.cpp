/*
 * Picks a display mode from the machine's model string, points the file utilities at that mode's
 * folders, and reads the localised catalogue on first request. The constructor ties this together:
 * it publishes the object, subscribes to controller notifications, gives the user module a source
 * that calls getProperties(), then guesses and installs the mode. Catalogue lookup goes through
 * the search paths set by setDisplayName(), so the mode has to be in place before the first
 * getProperties(). The destructor withdraws what the constructor registered.
 */
#include "app/context/QZApplicationContext.h"

#include <sys/utsname.h>

#include <vector>

#include "engine/base/SGBool.h"
#include "engine/base/SGDictionary.h"
#include "engine/files/SGFileUtils.h"
#include "engine/platform/SGApplication.h"
#include "game/commons/GameNotifications.h"
#include "game/user/user.h"

namespace quenza {

namespace {

QZApplicationContext* s_instance = nullptr;

struct Mode
{
    const char* searchPath;
    const char* resolutionFolder;
    float scale;
};

// Indexed by mode - 1, so mode 2 takes the "hd" row with scale 2.
const Mode kModes[] = {
    {"sd", "resources-iphone", 1.0f},
    {"hd", "resources-ipad", 2.0f},
    {"ipadhd", "resources-ipadhd", 4.0f},
};

// Catalogue language codes by the engine's language value; English and any
// language without a code read "pibo.plist" directly.
const char* languageCode(sg::sgLanguageType language)
{
    // The position is the engine's language value, so the order must follow that enumeration:
    // value 2 gives "fr" and thus "pibo_fr.plist".
    static const char* const codes[] = {nullptr, "zh", "fr", "it", "de", "es", "nl",
                                        "ru",    "ko", "ja", "hu", "pt", "ar"};
    const int index = static_cast<int>(language);
    if (index < 0 || index >= static_cast<int>(sizeof codes / sizeof codes[0])) {
        return nullptr;
    }
    return codes[index];
}

} // namespace

std::string QZApplicationContext::systemDeviceModel()
{
    struct utsname name = {};
    // An empty model is a valid answer: guessDisplayMode() turns it into mode 1, not guessed.
    if (uname(&name) != 0) {
        return std::string();
    }
    return name.machine;
}

QZApplicationContext::QZApplicationContext(DeviceModelReader deviceModel, std::string resourceRoot)
    : _resourceRoot(std::move(resourceRoot))
{
    s_instance = this;
    addControllerObserver(this,
                          sg_callfuncO_selector(QZApplicationContext::onControllerNotification));
    // The saved progress walks this context's catalogue.
    pibo::user::setCatalogueSource([this] { return getProperties(); });
    const std::pair<int, bool> guess = guessDisplayMode(deviceModel ? deviceModel() : std::string());
    _displayNameGuessed = guess.second;
    // The guess is 1 or 2 while _displayName starts at 0, so the same-mode shortcut is not taken
    // and the folders do get installed.
    setDisplayName(guess.first);
}

QZApplicationContext::~QZApplicationContext()
{
    _properties.reset();
    removeControllerObserver(this);
    // If a newer context has since been published, its pointer and catalogue source must survive
    // this one's end.
    if (s_instance == this) {
        s_instance = nullptr;
        pibo::user::setCatalogueSource(nullptr);
    }
}

QZApplicationContext* QZApplicationContext::instance()
{
    return s_instance;
}

std::pair<int, bool> QZApplicationContext::guessDisplayMode(const std::string& machine)
{
    std::string model = machine;
    std::string revision;
    // Splits at the last comma: "iPad4,2" gives model "iPad4" and revision "2". Without a comma
    // the whole string is the model.
    const std::string::size_type comma = machine.rfind(',');
    if (comma != std::string::npos) {
        model = machine.substr(0, comma);
        revision = machine.substr(comma + 1);
    }
    if (model.empty()) {
        return {1, false};
    }
    struct Entry
    {
        const char* model;
        int mode;
    };
    static const Entry anyRevision[] = {
        {"iPhone1", 1}, {"iPhone2", 1}, {"iPhone3", 1}, {"iPhone4", 1}, {"iPhone5", 2},
        {"iPhone6", 2}, {"iPod1", 1},   {"iPod2", 1},   {"iPod3", 1},   {"iPod4", 1},
        {"iPod5", 1},   {"iPad1", 1},   {"iPad2", 1},   {"iPad3", 2},
    };
    // Whole names are compared, not prefixes, so "iPhone10,3" does not pass for "iPhone1"; it ends
    // as mode 1, not guessed.
    for (const Entry& entry : anyRevision) {
        if (model == entry.model) {
            return {entry.mode, true};
        }
    }
    if (model == "iPad4" &&
        (revision == "1" || revision == "2" || revision == "4" || revision == "5")) {
        return {2, true};
    }
    return {1, false};
}

void QZApplicationContext::setDisplayName(int mode)
{
    if (mode == _displayName) {
        return;
    }
    _displayName = mode;
    std::vector<std::string> searchPaths{_resourceRoot + "UI"};
    std::vector<std::string> resolutions;
    // Any other mode is still recorded, but leaves only the "UI" folder to search and keeps the
    // previous scale.
    if (mode >= 1 && mode <= 3) {
        const Mode& chosen = kModes[mode - 1];
        searchPaths.push_back(_resourceRoot + chosen.searchPath);
        resolutions.push_back(chosen.resolutionFolder);
        _contentScaleFactor = chosen.scale;
    }
    sg::SGFileUtils* files = sg::SGFileUtils::sharedFileUtils();
    files->setFilenameLookupDictionary(sg::SGDictionary::create());
    files->setSearchPaths(searchPaths);
    files->setSearchResolutionsOrder(resolutions);
}

sg::SGDictionary* QZApplicationContext::getProperties()
{
    if (_properties != nullptr) {
        return _properties;
    }
    sg::SGFileUtils* files = sg::SGFileUtils::sharedFileUtils();
    sg::SGApplication* application = sg::SGApplication::sharedApplication();
    const char* code =
        languageCode(application != nullptr ? application->getCurrentLanguage()
                                            : sg::kLanguageEnglish);
    std::string name = "pibo";
    if (code != nullptr) {
        name += std::string("_") + code;
    }
    name += ".plist";
    std::string path = files->fullPathForFilename(name);
    // A path that is not absolute means the language's file was not found, so the plain catalogue
    // is looked up instead.
    if (!files->isAbsolutePath(path)) {
        path = files->fullPathForFilename("pibo.plist");
    }
    // The reader's one reference is ours.
    sg::SGRef<sg::SGDictionary> catalogue;
    catalogue.adopt(files->createSGDictionaryWithContentsOfFile(path));
    // A catalogue without "scenes" counts as unreadable, even if the file itself parsed.
    if (catalogue == nullptr || catalogue->objectForKey("scenes") == nullptr) {
        catalogue.adopt(files->createSGDictionaryWithContentsOfFile("pibo.plist"));
    }
    if (catalogue == nullptr) {
        // Storing an empty dictionary keeps the result non-null and stops later calls from trying
        // the files again.
        catalogue.adopt(new sg::SGDictionary());
    }
    _properties = std::move(catalogue);
    return _properties;
}

void QZApplicationContext::onControllerNotification(sg::SGObject* sender)
{
    // Senders that are not an SGBool leave the flag as it was.
    if (auto* connected = dynamic_cast<sg::SGBool*>(sender)) {
        _controllerConnected = connected->getValue();
    }
}

} // namespace quenza
