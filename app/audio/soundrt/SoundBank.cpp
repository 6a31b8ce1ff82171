/*
 * Turns a bank's property list into BankContents. readBankFile wraps readBank and turns an
 * exception into an error code; readBank loads the file whole, checks its format and version, then
 * builds the events one dictionary at a time. Numbers and flags are fetched as text first and then
 * converted and held to their bounds, so an absent key takes a default instead of failing the
 * load. A refused sound or an entry that is not a dictionary is left out while the rest of the
 * bank still loads.
 */
#include "app/audio/soundrt/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "app/audio/soundrt/SoundFile.h"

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
    // An absent key and a value of another type both end as a null cast, so callers cannot tell
    // either from an empty string.
    auto* value = dynamic_cast<sg::SGString*>(dictionary->objectForKey(key));
    return value != nullptr ? std::string(value->getCString()) : std::string();
}

std::vector<std::string> texts(sg::SGDictionary* dictionary, const char* key)
{
    std::vector<std::string> result;
    auto* list = dynamic_cast<sg::SGArray*>(dictionary->objectForKey(key));
    for (unsigned int i = 0; list != nullptr && i < list->count(); ++i) {
        // Items that are not strings are skipped, so the result can be shorter than the list.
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
    // Text such as "1e999" parses to infinity and "nan" to NaN; both take the fallback, so the
    // comparisons in the callers only meet finite numbers.
    return std::isfinite(parsed) ? parsed : fallback;
}

// The number held to [low, high].
float bounded(sg::SGDictionary* dictionary, const char* key, float fallback, float low, float high)
{
    // low must not exceed high. The fallback is clamped too, which the maximum distance in
    // readBank relies on.
    return std::min(high, std::max(low, number(dictionary, key, fallback)));
}

// A pitch held to the bounds.
float heldPitch(float pitch)
{
    return std::min(kMaxPitch, std::max(kMinPitch, pitch));
}

// Banks are small; anything larger is not one of ours.
const size_t kBankLimit = size_t(16) << 20;

// Nothing is written to contents until the format and version match. After that strings and buses
// are replaced but events are appended, so contents should come in empty.
SOUNDRT_RESULT readBank(const std::string& path, BankContents& contents)
{
    std::string bytes;
    std::string reason;
    if (!readRegularFile(path, kBankLimit, bytes, reason)) {
        sg::SGLog("audio: cannot read the bank %s: %s", path.c_str(), reason.c_str());
        return SOUNDRT_ERR_FILE_NOTFOUND;
    }
    sg::SGRef<sg::SGDictionary> root;
    root.adopt(sg::sgpPropertyListDictionaryFromData(bytes.data(), bytes.size()));
    const bool ours = text(root, "format") == "pibo-bank" && text(root, "version") == "1";
    if (!ours) {
        return SOUNDRT_ERR_FILE_BAD;
    }
    // The slash is kept: "a/b.bank" gives "a/". With no slash, npos + 1 wraps to 0 and the folder
    // is empty, so sounds resolve against the working directory.
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    contents.strings = texts(root, "strings");
    contents.buses = texts(root, "buses");
    auto* events = dynamic_cast<sg::SGDictionary*>(root->objectForKey("events"));
    // The keys are read as strings below, so a dictionary keyed in another way is passed over.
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
            // "sound" counts only when "layers" holds no strings at all; layers that are refused
            // later do not bring it back.
            if (sounds.empty() && !text(entry, "sound").empty()) {
                sounds.push_back(text(entry, "sound"));
            }
            for (const std::string& sound : sounds) {
                // Normalising comes before the check because it can empty a path: "./" becomes "",
                // which gets its own log message below.
                const std::string relative = normalisePath(sound);
                // Counts accepted layers, not listed ones. With 66 sounds of which two are refused
                // early, the other 64 all fit and nothing is cut.
                if (event.layers.size() == kBankMaxLayers) {
                    sg::SGLog("audio: %s: the event %s has %zu layers; the first %zu are heard",
                              path.c_str(), event.path.c_str(), sounds.size(), kBankMaxLayers);
                    break;
                }
                if (staysInside(relative)) {
                    event.layers.push_back(folder + relative);
                } else if (relative.empty()) {
                    sg::SGLog("audio: %s: the sound \"%s\" names no file", path.c_str(),
                              sound.c_str());
                } else {
                    sg::SGLog("audio: %s: the sound %s lies outside the bank's folder",
                              path.c_str(), sound.c_str());
                }
            }
            event.loop = text(entry, "loop") == "1";
            event.volume = bounded(entry, "volume", 1.0f, 0.0f, kBankMaxGain);
            const float pitch = number(entry, "pitch", 1.0f);
            // Zero and negative pitches become 1 instead of being raised to kMinPitch: "-2" plays
            // at normal pitch, while a tiny positive value is held to the minimum.
            event.pitch = pitch > 0.0f ? heldPitch(pitch) : 1.0f;
            event.fadeOut = bounded(entry, "fadeOut", 0.1f, 0.0f, kBankMaxFade);
            if (auto* distance = dynamic_cast<sg::SGDictionary*>(entry->objectForKey("distance"))) {
                event.distance = text(distance, "model") == "inverse" ? BankEvent::kInverse
                                                                       : BankEvent::kLinear;
                event.minimumDistance = bounded(distance, "minimum", 2.0f, 0.01f, kBankMaxDistance);
                // The minimum just read is the lower bound here, so the range never turns over:
                // minimum 20 with no maximum lifts the default 15 to 20.
                event.maximumDistance = bounded(distance, "maximum", 15.0f,
                                                event.minimumDistance, kBankMaxDistance);
            }
            auto* parameters = dynamic_cast<sg::SGDictionary*>(entry->objectForKey("parameters"));
            if (parameters != nullptr && parameters->getDictType() == sg::SGDictionary::kSGDictStr) {
                for (sg::SGDictElement* p : *parameters) {
                    auto* range = dynamic_cast<sg::SGDictionary*>(p->getObject());
                    BankEvent::Parameter parameter;
                    parameter.name = p->getStrKey();
                    // A parameter whose value is not a dictionary is still added, with the default
                    // range 0 to 1 and no effect, so its name is kept.
                    if (range != nullptr) {
                        parameter.minimum =
                            bounded(range, "minimum", 0.0f, -kBankMaxParameter, kBankMaxParameter);
                        parameter.maximum =
                            bounded(range, "maximum", 1.0f, -kBankMaxParameter, kBankMaxParameter);
                        const std::string effect = text(range, "effect");
                        if (effect == "volume") {
                            parameter.effect = BankEvent::kVolume;
                            parameter.from = bounded(range, "from", 0.0f, 0.0f, kBankMaxGain);
                            parameter.to = bounded(range, "to", 1.0f, 0.0f, kBankMaxGain);
                        } else if (effect == "pitch") {
                            parameter.effect = BankEvent::kPitch;
                            parameter.from = number(range, "from", 1.0f);
                            parameter.to = number(range, "to", 2.0f);
                            // One end that is not positive resets both, since a ratio of pitches
                            // needs two positive ends: from 0 to 2 becomes 1 to 1, which leaves
                            // the pitch alone.
                            if (!(parameter.from > 0.0f) || !(parameter.to > 0.0f)) {
                                parameter.from = parameter.to = 1.0f;
                            }
                            parameter.from = heldPitch(parameter.from);
                            parameter.to = heldPitch(parameter.to);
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

} // namespace

SOUNDRT_RESULT readBankFile(const std::string& path, BankContents& contents)
{
    try {
        return readBank(path, contents);
    } catch (const std::exception& e) {
        sg::SGLog("audio: cannot read the bank %s: %s", path.c_str(), e.what());
        // The exception may have come halfway through the events, so the partial contents are
        // dropped.
        contents = BankContents();
        return SOUNDRT_ERR_FILE_BAD;
    }
}

} // namespace soundrt
