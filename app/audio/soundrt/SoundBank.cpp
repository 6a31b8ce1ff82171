#include "app/audio/soundrt/SoundBank.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGRef.h"
#include "engine/base/SGString.h"
#include "engine/files/SGPropertyList.h"

namespace soundrt {

namespace {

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

// A finite number from the text, or the fallback.
float number(sg::SGDictionary* dictionary, const char* key, float fallback)
{
    const std::string value = text(dictionary, key);
    if (value.empty()) {
        return fallback;
    }
    const float parsed = std::strtof(value.c_str(), nullptr);
    return std::isfinite(parsed) ? parsed : fallback;
}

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

SOUNDRT_RESULT readBankFile(const std::string& path, BankContents& contents)
{
    struct stat info = {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return SOUNDRT_ERR_FILE_NOTFOUND;
    }
    sg::SGRef<sg::SGDictionary> root;
    root.adopt(sg::sgpReadPropertyListDictionary(path));
    const bool ours = text(root, "format") == "pibo-bank" && text(root, "version") == "1";
    if (!ours) {
        return SOUNDRT_ERR_FILE_BAD;
    }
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
            std::vector<std::string> sounds = texts(entry, "layers");
            if (sounds.empty() && !text(entry, "sound").empty()) {
                sounds.push_back(text(entry, "sound"));
            }
            for (const std::string& sound : sounds) {
                if (staysInside(sound)) {
                    event.layers.push_back(folder + sound);
                } else {
                    sg::SGLog("audio: %s: the sound %s lies outside the bank's folder",
                              path.c_str(), sound.c_str());
                }
            }
            event.loop = text(entry, "loop") == "1";
            event.volume = std::fmax(0.0f, number(entry, "volume", 1.0f));
            const float pitch = number(entry, "pitch", 1.0f);
            event.pitch = pitch > 0.0f ? pitch : 1.0f;
            event.fadeOut = std::fmin(10.0f, std::fmax(0.0f, number(entry, "fadeOut", 0.1f)));
            if (auto* distance = dynamic_cast<sg::SGDictionary*>(entry->objectForKey("distance"))) {
                event.distance = text(distance, "model") == "inverse" ? BankEvent::kInverse
                                                                       : BankEvent::kLinear;
                event.minimumDistance = std::fmax(0.01f, number(distance, "minimum", 2.0f));
                event.maximumDistance =
                    std::fmax(event.minimumDistance, number(distance, "maximum", 15.0f));
            }
            auto* parameters = dynamic_cast<sg::SGDictionary*>(entry->objectForKey("parameters"));
            if (parameters != nullptr && parameters->getDictType() == sg::SGDictionary::kSGDictStr) {
                for (sg::SGDictElement* p : *parameters) {
                    auto* range = dynamic_cast<sg::SGDictionary*>(p->getObject());
                    BankEvent::Parameter parameter;
                    parameter.name = p->getStrKey();
                    if (range != nullptr) {
                        parameter.minimum = number(range, "minimum", 0.0f);
                        parameter.maximum = number(range, "maximum", 1.0f);
                        const std::string effect = text(range, "effect");
                        if (effect == "volume") {
                            parameter.effect = BankEvent::kVolume;
                            parameter.from = std::fmax(0.0f, number(range, "from", 0.0f));
                            parameter.to = std::fmax(0.0f, number(range, "to", 1.0f));
                        } else if (effect == "pitch") {
                            parameter.effect = BankEvent::kPitch;
                            parameter.from = number(range, "from", 1.0f);
                            parameter.to = number(range, "to", 2.0f);
                            if (!(parameter.from > 0.0f) || !(parameter.to > 0.0f)) {
                                parameter.from = parameter.to = 1.0f;
                            }
                        } else if (effect == "crossfade") {
                            parameter.effect = BankEvent::kCrossfade;
                        }
                    }
                    event.parameters.push_back(parameter);
                }
            }
            contents.events.push_back(std::move(event));
        }
    }
    return SOUNDRT_OK;
}

} // namespace soundrt
