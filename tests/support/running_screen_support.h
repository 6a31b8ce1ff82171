#pragma once
// The class name of the running scene's screen layer ("QZDisplayLayer" and the like), or
// empty while none runs.
#include <string>
#include <typeinfo>

#include "engine/base/SGArray.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"

namespace testsupport {

inline std::string runningScreen()
{
    sg::SGScene* scene = sg::SGDirector::sharedDirector()->getRunningScene();
    if (!scene || !scene->getChildren())
        return std::string();
    for (sg::SGObject* child : *scene->getChildren()) {
        const std::string name = typeid(*child).name();
        const std::size_t at = name.find("QZ");
        if (at != std::string::npos && name.find("Layer", at) != std::string::npos)
            return name.substr(at, name.find("Layer", at) + 5 - at);
    }
    return std::string();
}

} // namespace testsupport
