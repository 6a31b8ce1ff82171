// The catalogue (the game's "pibo.plist"): read by the application context as the game
// reads it, walked by the saved progress (stages, worlds, the current stage's strings and
// notices), and every message of every scene shown by the game's label, formatted with
// the kinds of values the screens pass.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/context/QZApplicationContext.h"
#include "app/screens/QZLabelTTF.h"
#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/labels/SGLabelTTF.h"
#include "game/user/user.h"
#include "tests/fuzz/fuzz_gl.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct Walk : pibo::user::visitor
{
    void onStage(const pibo::user::stage_record& r) override { total += r.id + r.time + r.name.size(); }
    void onWorld(const pibo::user::world_record& w) override { total += w.world + w.requiredBadges; }
    void onEnd(const pibo::user::totals& t) override { total += t.score + t.badges; }
    std::size_t total = 0;
};

void showMessages(sg::SGDictionary* messages)
{
    for (sg::SGDictElement* element : *messages) {
        auto* text = dynamic_cast<sg::SGString*>(element->getObject());
        if (!text)
            continue;
        quenza::QZLabelTTF* label = quenza::QZLabelTTF::create();
        label->setText(text->getCString());
        // The values the screens hand their labels: counts, a time, a score and a name.
        label->format(3, 10);
        label->format(95u);
        label->format(1.5f, std::string("Pibo"));
        label->format(std::string("Lab"));
        label->format(2, 5, 30);
    }
}

// Every stage's notices, as the notice signs show them: wrapped in a box of their width.
void showNotices(sg::SGDictionary* catalogue)
{
    auto* worlds = dynamic_cast<sg::SGArray*>(catalogue->objectForKey("worlds"));
    for (unsigned w = 0; worlds && w < worlds->count() && w < 4; ++w) {
        auto* world = dynamic_cast<sg::SGDictionary*>(worlds->objectAtIndex(w));
        auto* stages = world ? dynamic_cast<sg::SGArray*>(world->objectForKey("stages")) : nullptr;
        for (unsigned s = 0; stages && s < stages->count() && s < 8; ++s) {
            auto* stage = dynamic_cast<sg::SGDictionary*>(stages->objectAtIndex(s));
            auto* notices = stage ? dynamic_cast<sg::SGDictionary*>(stage->objectForKey("notices")) : nullptr;
            if (!notices)
                continue;
            for (sg::SGDictElement* element : *notices) {
                if (auto* text = dynamic_cast<sg::SGString*>(element->getObject()))
                    sg::SGLabelTTF::create(text->getCString(), quenza::QZLabelTTF::kFontName, 14,
                                           sg::SGSize(240, 0), 1);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static fuzz::Folder folder;
    static bool ready = [] {
        // Saved progress goes to the folder, never to the home of whoever runs this.
        setenv("XDG_DATA_HOME", folder.path("data").c_str(), 1);
        setenv("XDG_CACHE_HOME", folder.path("cache").c_str(), 1);
        return true;
    }();
    (void)ready;
    if (!folder.ok() || !fuzz::openGL())
        return 0;
    folder.write("pibo.plist", bytes, size);

    sg::SGPoolManager::sharedPoolManager()->push();
    auto* context = new quenza::QZApplicationContext([] { return std::string("MacBookPro18,1"); });
    sg::SGFileUtils::sharedFileUtils()->setSearchPaths({folder.path("")});
    sg::SGFileUtils::sharedFileUtils()->purgeCachedEntries();
    sg::SGDictionary* catalogue = context->getProperties();

    pibo::user& progress = pibo::user::instance();
    progress.setWorld(1);
    progress.setStage(101);
    Walk walk;
    progress.visit(walk);
    progress.getFilename();
    progress.getBackground();
    progress.getNotice("notice01");

    if (auto* scenes = dynamic_cast<sg::SGDictionary*>(catalogue->objectForKey("scenes"))) {
        for (sg::SGDictElement* scene : *scenes) {
            auto* entry = dynamic_cast<sg::SGDictionary*>(scene->getObject());
            auto* messages = entry ? dynamic_cast<sg::SGDictionary*>(entry->objectForKey("messages")) : nullptr;
            if (messages)
                showMessages(messages);
        }
    }
    showNotices(catalogue);
    context->release();
    sg::SGPoolManager::sharedPoolManager()->pop();
    return 0;
}
