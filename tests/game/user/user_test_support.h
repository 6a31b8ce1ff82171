/*
 * Turns short lists of worlds and stages into property-list text and runs the saved progress on
 * it. The fixture writes that text to a file, reads it back and registers the result as the
 * catalogue source, while purges of the shared store on both ends keep one test's values from the
 * next. Create it before any progress object.
 */
#pragma once

// A catalogue of worlds and stages read from a temporary file and handed to the
// saved progress, and a user-defaults store of its own.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/SGDictionary.h"
#include "engine/files/SGPropertyList.h"
#include "game/user/user.h"
#include "engine/files/SGUserDefault.h"
#include "support/platform_test_support.h"

namespace usertest {

struct Stage
{
    // The defaults allow a stage to be written as its name alone, which gives a target of 90 and
    // no notices.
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

// Names and notices go in unescaped. The extra text lands inside the list, after the last world,
// so a test can add an entry of another type there.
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

// A store under a temporary home and the catalogue as the walk's source.
class Fixture
{
public:
    explicit Fixture(const std::string& catalogue)
    {
        // The temporary home is already set up, being a member, so the next use of the store opens
        // it there.
        sg::SGUserDefault::purgeSharedUserDefault();
        testsupport::writeFile(m_root / "pibo.plist", catalogue);
        m_catalogue = sg::sgpReadPropertyListDictionary(m_root / "pibo.plist");
        sg::SGDictionary* properties = m_catalogue;
        pibo::user::setCatalogueSource([properties] { return properties; });
    }
    ~Fixture()
    {
        // The source goes first, since it returns the dictionary released on the next line.
        pibo::user::setCatalogueSource(nullptr);
        m_catalogue->release();
        sg::SGUserDefault::purgeSharedUserDefault();
    }
    std::string storePath() const { return m_home.dataFolder() + "/UserDefaults.plist"; }
    sg::SGDictionary* catalogue() const { return m_catalogue; }

private:
    testsupport::TempHome m_home;
    testsupport::TempFolder m_root;
    sg::SGDictionary* m_catalogue = nullptr;
};

} // namespace usertest
