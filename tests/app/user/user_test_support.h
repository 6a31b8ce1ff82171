/*
 * Turns World and Stage values into property-list text and sets up the surroundings in which
 * application code reads it. catalogueText builds the text, and Fixture writes it to disk before
 * it makes the context. The user defaults are shared by the process, so one Fixture should be
 * alive at a time.
 */
#pragma once

// A catalogue of worlds and stages in a temporary resource folder, an
// application context reading it, and a user-defaults store of its own.
#include <memory>
#include <string>
#include <vector>

#include "app/context/QZApplicationContext.h"
#include "engine/files/SGUserDefault.h"
#include "support/platform_test_support.h"

namespace usertest {

struct Stage
{
    // The constructor is not explicit, so a std::string alone can stand for a stage with a time of
    // 90 and no notices.
    Stage(std::string n, int t = 90, std::string body = std::string())
        : name(std::move(n)), time(t), notices(std::move(body))
    {
    }
    std::string name;
    int time;
    std::string notices; // dictionary body, as property-list text
};

struct World
{
    std::string name;
    int badges = 0;
    std::vector<Stage> stages;
};

// Names and notices go in unescaped and must be valid inside XML. A stage called "one" gets the
// file name one.plist and the background /Music/one. The text of extraWorld lands as it is after
// the last world, inside the array.
inline std::string catalogueText(const std::vector<World>& worlds, const std::string& extraWorld = "")
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>scenes</key><dict/><key>worlds</key><array>";
    for (const World& w : worlds) {
        text += "<dict><key>name</key><string>" + w.name + "</string><key>badges</key><integer>" +
                std::to_string(w.badges) + "</integer><key>stages</key><array>";
        for (const Stage& s : w.stages) {
            text += "<dict><key>name</key><string>" + s.name +
                    "</string><key>filename</key><string>" + s.name +
                    ".plist</string><key>background</key><string>/Music/" + s.name +
                    "</string><key>time</key><integer>" + std::to_string(s.time) + "</integer>";
            if (!s.notices.empty()) {
                text += "<key>notices</key><dict>" + s.notices + "</dict>";
            }
            text += "</dict>";
        }
        text += "</array></dict>";
    }
    return text + extraWorld + "</array></dict></plist>\n";
}

// A store under a temporary home and a context over the catalogue.
class Fixture
{
public:
    explicit Fixture(const std::string& catalogue)
    {
        sg::SGUserDefault::purgeSharedUserDefault();
        testsupport::writeFile(m_root / "UI/pibo.plist", catalogue);
        m_context = std::make_unique<quenza::QZApplicationContext>(
            [] { return std::string(); }, m_root.path() + "/");
    }
    ~Fixture()
    {
        // The context is let go before the store is purged, and both happen while the temporary
        // folders still exist.
        m_context.reset();
        sg::SGUserDefault::purgeSharedUserDefault();
    }
    std::string storePath() const { return m_home.dataFolder() + "/UserDefaults.plist"; }

private:
    testsupport::TempHome m_home;
    testsupport::TempFolder m_root;
    std::unique_ptr<quenza::QZApplicationContext> m_context;
};

} // namespace usertest
