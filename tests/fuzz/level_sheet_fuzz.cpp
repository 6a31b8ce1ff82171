// Sheet documents: the bytes are a sheet document, kept under a name; every sheet, sprite
// and animation it lists is looked up, with its values read, and so are names it lacks.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGDictionary.h"
#include "engine/files/SGPropertyList.h"
#include "level/base/LVDocumentKeys.h"
#include "level/base/LVDocumentReading.h"
#include "level/sheets/SPDocumentLoader.h"

namespace {

// Results are discarded because only the reading matters. Callers pass lookup results on
// unchecked, so the readers get whatever the loader or the document yields.
void readEntry(sg::SGDictionary* entry)
{
    sg::SGDictionary* texture = LVDictionaryDictionaryForKey(entry, LVKey::TextureProperties);
    (void)LVDictionaryRectForKey(texture, LVKey::Frame);
    (void)LVDictionarySizeForKey(texture, LVKey::SpriteSize);
    (void)LVDictionaryPointForKey(texture, LVKey::TextureOffset);
    (void)LVDictionaryBoolForKey(texture, LVKey::IsRotated);
    (void)LVDictionaryStringForKey(entry, LVKey::SheetImage);
    (void)LVDictionaryDictionaryForKey(entry, LVKey::PhysicProperties);
}

// Collects the dictionaries of the array under key and drops other elements: an array of
// dictionary, string, dictionary gives two. The pointers are borrowed without a retain, so the
// list must not outlive the document.
std::vector<sg::SGDictionary*> dictionaries(sg::SGDictionary* document, const char* key)
{
    std::vector<sg::SGDictionary*> list;
    sg::SGArray* array = LVDictionaryArrayForKey(document, key);
    // A missing array fails the test before count() is called, and the list stays empty.
    for (unsigned int i = 0; array && i < array->count(); ++i) {
        if (auto* d = dynamic_cast<sg::SGDictionary*>(array->objectAtIndex(i))) {
            list.push_back(d);
        }
    }
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Pushed before parsing, so that what this input autoreleases is drained by the pop at the end
    // and does not pile up across runs.
    sg::SGPoolManager::sharedPoolManager()->push();
    sg::SGDictionary* document =
        sg::sgpPropertyListDictionaryFromData(reinterpret_cast<const char*>(data), size);
    SPDocumentLoader* loader = SPDocumentLoader::sharedInstance();
    const std::string name = "fuzz.sheet";
    loader->addDocument(name, document);

    for (sg::SGDictionary* sheet : dictionaries(document, LVKey::SheetsInfo)) {
        std::string sheetName = LVDictionaryStringForKey(sheet, LVKey::SheetName);
        readEntry(loader->dictionaryForSheetNamed(sheetName, name));
        sg::SGDictionary* sprites = LVDictionaryDictionaryForKey(sheet, LVKey::SheetSpritesInfo);
        if (sprites) {
            for (sg::SGDictElement* element : *sprites) {
                // Asked twice in a row, so that a lookup meeting state left by the one before is
                // run as well.
                readEntry(loader->dictionaryForSpriteNamed(element->getStrKey(), sheetName, name));
                readEntry(loader->dictionaryForSpriteNamed(element->getStrKey(), sheetName, name));
            }
        }
        (void)loader->dictionaryForSpriteNamed("no such sprite", sheetName, name);
    }
    for (sg::SGDictionary* animation : dictionaries(document, LVKey::AnimationsList)) {
        sg::SGDictionary* found = loader->dictionaryForAnimationNamed(
            LVDictionaryStringForKey(animation, LVKey::UniqueName), name);
        // Frames come from the dictionary the loader finds by name, not from the listed one.
        for (sg::SGDictionary* frame : dictionaries(found, LVKey::Frames)) {
            readEntry(frame);
            (void)LVDictionaryDictionaryForKey(frame, LVKey::FrameNotifications);
        }
    }
    (void)loader->dictionaryForSheetNamed("no such sheet", name);
    (void)loader->dictionaryForAnimationNamed("no such animation", name);

    // The loader is shared and outlives this call, and each input uses the same document name, so
    // it is emptied before the next run.
    loader->purge();
    document->release();
    sg::SGPoolManager::sharedPoolManager()->pop();
    return 0;
}
