// Opens a compiled layout in a 960x640 window (480x320 design points), plays one of its
// timelines, and can save a frame as a PNG. Frames advance by a fixed 1/60 s, so a given
// frame always looks the same.
//
//   layout-view FILE.sgbi [--timeline NAME] [--search DIR]... [--frames N] [--shot FRAME FILE.png]
//
// Names inside the layout are found through the layout's own folder and every --search
// folder. --frames ends the program after N frames; --shot saves frame FRAME.
#include "tools/frame-watcher/DemoApplication.h"
#include "tools/frame-watcher/FrameWatcher.h"

#include <sys/time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/SGLog.h"
#include "engine/files/SGFileUtils.h"
#include "engine/gl/SGGL.h"
#include "engine/platform/SGApplication.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "extensions/layout-reader/SGBActions.h"
#include "extensions/layout-reader/SGBAnimationManager.h"
#include "extensions/layout-reader/SGBReader.h"
#include "extensions/layout-reader/SGNodeLoaderLibrary.h"
#include "extensions/layout-reader/SGSoundEffectPlayer.h"

using namespace sg;
using namespace sg::extension;

namespace {

struct Options
{
    std::string file;
    std::string timeline;
    std::vector<std::string> searchPaths;
    long frames = 0;
    long shotFrame = 0;
    std::string shotFile;
};

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--timeline") == 0 && i + 1 < argc) {
            options.timeline = argv[++i];
        } else if (std::strcmp(argv[i], "--search") == 0 && i + 1 < argc) {
            options.searchPaths.push_back(argv[++i]);
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            options.frames = std::atol(argv[++i]);
        } else if (std::strcmp(argv[i], "--shot") == 0 && i + 2 < argc) {
            options.shotFrame = std::atol(argv[++i]);
            options.shotFile = argv[++i];
        } else if (argv[i][0] != '-' && options.file.empty()) {
            options.file = argv[i];
        } else {
            return false;
        }
    }
    return !options.file.empty() && options.frames >= 0 &&
           (options.shotFile.empty() || options.shotFrame > 0);
}

class ViewApplication : public pibo::DemoApplication
{
public:
    explicit ViewApplication(const Options& options) : m_options(options) {}

    bool launch(SGDirector* director) override
    {
        SGFileUtils* files = SGFileUtils::sharedFileUtils();
        const std::size_t slash = m_options.file.rfind('/');
        files->addSearchPath(slash == std::string::npos ? "./" : m_options.file.substr(0, slash + 1));
        for (const std::string& path : m_options.searchPaths)
            files->addSearchPath(path);
        // Sound keyframes play through SDL_mixer (silent without a device) and are logged.
        SGBSoundEffect::setPlayer([](const std::string& file) {
            const bool played = SGSoundEffectPlayer::sharedPlayer()->playEffect(file);
            SGLog("layout-view: sound %s%s", file.c_str(), played ? "" : " (not played)");
        });

        auto* watcher = new pibo::FrameWatcher("layout-view", m_options.frames, m_options.shotFrame,
                                               m_options.shotFile);
        director->setNotificationNode(watcher);
        watcher->release();

        SGNodeLoaderLibrary* library = SGNodeLoaderLibrary::newDefaultSGNodeLoaderLibrary();
        auto* reader = new SGBReader(library, nullptr, nullptr, nullptr);
        const std::string name = slash == std::string::npos ? m_options.file : m_options.file.substr(slash + 1);
        SGNode* root = reader->readNodeGraphFromFile(name.c_str());
        reader->release();
        if (!root) {
            SGLog("layout-view: %s gave no layout", m_options.file.c_str());
            fail();
            return false;
        }
        if (!m_options.timeline.empty()) {
            auto* manager = dynamic_cast<SGBAnimationManager*>(root->getUserObject());
            if (manager)
                manager->runAnimationsForSequenceNamed(m_options.timeline.c_str());
        }
        SGScene* scene = SGScene::create();
        scene->addChild(root);
        director->runWithScene(scene);
        return true;
    }

private:
    Options m_options;
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s FILE.sgbi [--timeline NAME] [--search DIR]... [--frames N] "
                     "[--shot FRAME FILE.png]\n",
                     argv[0]);
        return 2;
    }
    return pibo::runDemo<ViewApplication>("layout-view", "Layout", options);
}
