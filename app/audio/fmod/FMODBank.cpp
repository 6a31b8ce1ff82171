/*
 * Turns a bank file, an XML property list, into plain structs that hold their own copies of the
 * strings. readBankFile first checks that the file exists and carries the right format and
 * version, then walks the events and their parameters with small helpers that read a missing or
 * wrongly typed value as empty. The contents are written only after that check has passed, and the
 * parsed tree is released on both ways out that follow the parsing.
 */
#include "app/audio/fmod/FMODBank.h"

#include <sys/stat.h>

#include <cstdlib>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGString.h"
#include "engine/files/SGPropertyList.h"

namespace FMOD {

namespace {

// A value that is null or no SGString fails the cast and reads as an empty string, so callers test
// for emptiness, not for null.
std::string text(sg::SGDictionary* dictionary, const char* key)
{
    auto* value = dynamic_cast<sg::SGString*>(dictionary->objectForKey(key));
    return value != nullptr ? std::string(value->getCString()) : std::string();
}

std::vector<std::string> texts(sg::SGDictionary* dictionary, const char* key)
{
    std::vector<std::string> result;
    auto* list = dynamic_cast<sg::SGArray*>(dictionary->objectForKey(key));
    for (unsigned int i = 0; list != nullptr && i < list->count(); ++i) {
        if (auto* value = dynamic_cast<sg::SGString*>(list->objectAtIndex(i))) {
            result.push_back(value->getCString());
        }
    }
    return result;
}

// Walks the path segment by segment and refuses a segment that is exactly "..": "fx/../a.wav"
// fails at its second segment, while "a..b.wav" is one segment and passes.
bool staysInside(const std::string& relative)
{
    if (relative.empty() || relative[0] == '/') {
        return false;
    }
    size_t begin = 0;
    while (begin <= relative.size()) {
        size_t end = relative.find('/', begin);
        if (end == std::string::npos) {
            end = relative.size();
        }
        if (relative.compare(begin, end - begin, "..") == 0) {
            return false;
        }
        begin = end + 1;
    }
    return true;
}

} // namespace

FMOD_RESULT readBankFile(const std::string& path, BankContents& contents)
{
    struct stat info = {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return FMOD_ERR_FILE_NOTFOUND;
    }
    sg::SGDictionary* root = sg::sgpReadPropertyListDictionary(path);
    const bool ours = text(root, "format") == "pibo-bank" && text(root, "version") == "1";
    if (!ours) {
        root->release();
        return FMOD_ERR_FILE_BAD;
    }
    // The slash is kept: "data/x.bank" gives "data/". With no slash, npos + 1 wraps to 0 and the
    // folder is empty, so sounds resolve against the working directory.
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    contents.strings = texts(root, "strings");
    contents.buses = texts(root, "buses");
    auto* events = dynamic_cast<sg::SGDictionary*>(root->objectForKey("events"));
    if (events != nullptr && events->getDictType() == sg::SGDictionary::kSGDictStr) {
        for (sg::SGDictElement* element : *events) {
            auto* entry = dynamic_cast<sg::SGDictionary*>(element->getObject());
            if (entry == nullptr) {
                continue;
            }
            BankEvent event;
            event.path = element->getStrKey();
            event.bus = text(entry, "bus");
            if (event.bus.empty()) {
                event.bus = "bus:/";
            }
            const std::string sound = text(entry, "sound");
            // A refused sound only leaves event.sound empty; the event itself is still added and
            // can be looked up.
            if (staysInside(sound)) {
                event.sound = folder + sound;
            } else if (!sound.empty()) {
                sg::SGLog("audio: %s: the sound %s lies outside the bank's folder", path.c_str(),
                          sound.c_str());
            }
            event.loop = text(entry, "loop") == "1";
            auto* parameters = dynamic_cast<sg::SGDictionary*>(entry->objectForKey("parameters"));
            if (parameters != nullptr && parameters->getDictType() == sg::SGDictionary::kSGDictStr) {
                for (sg::SGDictElement* p : *parameters) {
                    auto* range = dynamic_cast<sg::SGDictionary*>(p->getObject());
                    BankEvent::Parameter parameter;
                    parameter.name = p->getStrKey();
                    if (range != nullptr) {
                        parameter.minimum = std::strtof(text(range, "minimum").c_str(), nullptr);
                        // strtof reads an empty text as 0, which suits a missing minimum but not a
                        // missing maximum, so the text is tested first.
                        const std::string maximum = text(range, "maximum");
                        parameter.maximum =
                            maximum.empty() ? 1.0f : std::strtof(maximum.c_str(), nullptr);
                    }
                    event.parameters.push_back(parameter);
                }
            }
            contents.events.push_back(std::move(event));
        }
    }
    root->release();
    return FMOD_OK;
}

} // namespace FMOD
