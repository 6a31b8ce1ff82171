/*
 * Fills the scene code's table that maps a class name in a layout to the loader which builds that
 * class. Three small templates cover the layer, sprite and plain node bases, and
 * registerMenuScreens calls one of them per screen class. What is stored is a factory, not a
 * loader: QZScene calls it each time it prepares a library for reading a layout.
 */
#include "app/registry/QZMenuScreens.h"

#include "app/level/QZControllerNode.h"
#include "app/level/QZFinishNode.h"
#include "app/level/QZLevelLayer.h"
#include "app/level/QZLevelNode.h"
#include "app/level/QZPauseNode.h"
#include "app/menus/QZAboutNode.h"
#include "app/menus/QZConfirmNode.h"
#include "app/menus/QZCreditsLayer.h"
#include "app/menus/QZDisplayLayer.h"
#include "app/menus/QZFinalLayer.h"
#include "app/menus/QZHelpNode.h"
#include "app/menus/QZIconNode.h"
#include "app/menus/QZLoadingLayer.h"
#include "app/menus/QZOptionsNode.h"
#include "app/menus/QZSettingsLayer.h"
#include "app/menus/QZStageNode.h"
#include "app/menus/QZStagesLayer.h"
#include "app/menus/QZStoryLayer.h"
#include "app/menus/QZWelcomeLayer.h"
#include "app/scenes/QZScene.h"

namespace quenza {

namespace {

// The template must match the base that T is built on, not its name: QZCreditsNode and QZPauseNode
// are registered as layers.
template <typename T> void layerLoader(const char* name)
{
    // The lambda captures nothing, so the name need not outlive this call and no loader exists
    // until a scene asks for one.
    QZScene::setScreenLoader(name, [] {
        return QZNode<sg::SGLayer, sg::extension::SGLayerLoader>::Loader<T>::loader();
    });
}

template <typename T> void spriteLoader(const char* name)
{
    QZScene::setScreenLoader(name, [] {
        return QZNode<sg::SGSprite, sg::extension::SGSpriteLoader>::Loader<T>::loader();
    });
}

template <typename T> void nodeLoader(const char* name)
{
    QZScene::setScreenLoader(name, [] {
        return QZNode<sg::SGNode, sg::extension::SGNodeLoader>::Loader<T>::loader();
    });
}

} // namespace

// Has to run before the first scene is created, because a class name without a factory is skipped
// silently when a layout is prepared. The order of the calls does not matter, and calling again
// merely replaces the factories.
void registerMenuScreens()
{
    // This class brings its own loader type, so it bypasses the three templates.
    QZScene::setScreenLoader("QZLevelNode", [] { return QZLevelNodeLoader::loader(); });
    nodeLoader<QZConfirmNode>("QZConfirmNode");
    nodeLoader<QZOptionsNode>("QZOptionsNode");
    nodeLoader<QZAboutNode>("QZAboutNode");
    nodeLoader<QZHelpNode>("QZHelpNode");
    nodeLoader<QZDesktopHelpNode>("QZDesktopHelpNode");
    nodeLoader<QZMobileHelpNode>("QZMobileHelpNode");
    layerLoader<QZCreditsNode>("QZCreditsNode");
    layerLoader<QZCreditsLayer>("QZCreditsLayer");
    layerLoader<QZSettingsLayer>("QZSettingsLayer");
    layerLoader<QZDisplayLayer>("QZDisplayLayer");
    layerLoader<QZLoadingLayer>("QZLoadingLayer");
    layerLoader<QZWelcomeLayer>("QZWelcomeLayer");
    layerLoader<QZStoryLayer>("QZStoryLayer");
    layerLoader<QZFinalLayer>("QZFinalLayer");
    nodeLoader<QZStageNode>("QZStageNode");
    layerLoader<QZStagesLayer>("QZStagesLayer");
    spriteLoader<QZIconNode>("QZIconNode");
    layerLoader<QZPauseNode>("QZPauseNode");
    nodeLoader<QZFinishNode>("QZFinishNode");
    layerLoader<QZLevelLayer>("QZLevelLayer");
    layerLoader<QZControllerNode>("QZControllerNode");
    nodeLoader<QZWalkControllerNode>("QZWalkControllerNode");
}

} // namespace quenza
