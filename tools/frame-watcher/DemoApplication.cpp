/*
 * Sets the director up on the shared view with a clock that counts its own readings instead of
 * real time, then leaves the scene to the subclass's launch.
 */
#include "tools/frame-watcher/DemoApplication.h"

#include <sys/time.h>

#include "engine/platform/SGEGLView.h"
#include "engine/scene/SGDirector.h"

namespace pibo {

bool DemoApplication::applicationDidFinishLaunching()
{
    sg::SGDirector* director = sg::SGDirector::sharedDirector();
    sg::SGEGLView* view = sg::SGEGLView::sharedOpenGLView();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(480, 320, sg::kResolutionShowAll);
    director->setClock([this](struct timeval* tv) {
        // 16667 is 1/60 s in whole microseconds, rounded up: 60 readings add 1.00002 s.
        m_usec += 16667;
        tv->tv_sec = static_cast<long>(m_usec / 1000000);
        tv->tv_usec = static_cast<long>(m_usec % 1000000);
    });
    return launch(director);
}

} // namespace pibo
