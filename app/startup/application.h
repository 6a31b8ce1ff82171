#pragma once

// The game's one application object: the engine's platform application and
// the sound runtime's owner at once, holding the play context and the
// application context. Finishing the launch runs the first scene; entering
// the background and coming back pause and resume the running game scene.
// Everyone reaches it through instance(). Main thread only.
#include <string>

#include "app/audio/QZAudioSystem.h"
#include "app/context/QZApplicationContext.h"
#include "engine/base/SGRef.h"
#include "engine/platform/SGApplication.h"
#include "engine/scene/SGDirector.h"
#include "game/commons/context.h"

namespace sg {
class SGEGLView;
class SGFileUtils;
} // namespace sg

namespace pibo {

class application : public sg::SGApplication, public quenza::QZAudioSystem
{
public:
    // Where the application context finds the machine and the resources.
    struct environment
    {
        quenza::QZApplicationContext::DeviceModelReader deviceModel =
            quenza::QZApplicationContext::systemDeviceModel;
        std::string resourceRoot; // empty: the program's resource folder
    };

    application();
    explicit application(const environment& where);
    ~application() override;

    // The shared application viewed as this class; null before one is built.
    static application* instance();

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // The design resolution for the new shape, and the running screen laid out in it.
    void applicationScreenSizeChanged(int width, int height) override;
    void setRunningScenePaused(bool paused);

    sg::SGFileUtils* getFileManager() { return _fileManager; }
    sg::SGDirector* getDirector() { return _director; }
    sg::SGEGLView* getView() { return _view; }

    context m_context;
    quenza::QZApplicationContext _context;

private:
    sg::SGFileUtils* _fileManager = nullptr;
    sg::SGRef<sg::SGDirector> _director;
    sg::SGEGLView* _view = nullptr;
};

} // namespace pibo
