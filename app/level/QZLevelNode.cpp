/*
 * Builds a stage from its file and runs its physics. init loads the sprites into a new Box2D
 * world, checks them, puts the hero at the saved checkpoint and stores the item totals in the play
 * context. After that, update steps the world while gameIsRunning_ is set and copies the bodies'
 * places to their sprites. A refused stage is cleared and keeps no hero, which QZLevelLayer takes
 * as a sign not to start the game. clear releases loader, bodies and world in that order.
 */
#include "app/level/QZLevelNode.h"

#include <box2d/box2d.h>

#include "app/scenes/QZActions.h"
#include "app/scenes/QZScene.h"
#include "engine/actions/SGAction.h"
#include "engine/base/SGArray.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGRef.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/scene/SGDirector.h"
#include "game/camera/SGFollowCharacterCamera.h"
#include "game/character/character.h"
#include "game/commons/contact.h"
#include "game/commons/context.h"
#include "game/factories/GameSpriteFactories.h"
#include "game/objects/checkpoint.h"
#include "game/objects/item.h"
#include "game/objects/sounds.h"
#include "game/user/user.h"
#include "level/base/LVSettings.h"
#include "level/custom-classes/LVCustomClasses.h"
#include "level/loader/LevelLoader.h"
#include "level/physics/LVBox2D.h"

namespace quenza {

// A null array gives an empty list. The walk ends at the first element of another type, so what
// follows it is not listed. The list holds plain pointers and keeps no sprite alive.
template <typename T> std::list<T*> SGArrayCreateListFunctionT<T>::Execute(sg::SGArray* array)
{
    std::list<T*> list;
    for (unsigned int i = 0; array != nullptr && i < array->count(); ++i) {
        T* element = dynamic_cast<T*>(array->objectAtIndex(i));
        if (element == nullptr) {
            break;
        }
        list.push_back(element);
    }
    return list;
}

// The template's body is in this source file, so the types other files need must be instantiated
// here.
template struct SGArrayCreateListFunctionT<pibo::sprites::checkpoint>;
template struct SGArrayCreateListFunctionT<pibo::sprites::item>;

namespace {

// The stage's sheets and images sit beside its document and are named without
// a folder, so the document's folder joins the search paths (once, last).
void searchBesideLevel(const std::string& fileName)
{
    sg::SGFileUtils* files = sg::SGFileUtils::sharedFileUtils();
    const std::string path = files->fullPathForFilename(fileName);
    const std::string::size_type slash = path.rfind('/');
    // Without an absolute path holding a slash there is no folder to add.
    if (!files->isAbsolutePath(path) || slash == std::string::npos) {
        return;
    }
    // The final slash is kept, so /a/b/c gives /a/b/. The comparison below is of exact text.
    const std::string folder = path.substr(0, slash + 1);
    for (const std::string& known : files->getSearchPaths()) {
        if (known == folder) {
            return;
        }
    }
    files->addSearchPath(folder);
}

} // namespace

QZLevelNode* QZLevelNode::create()
{
    return sg::sgCreate<QZLevelNode>();
}

// Updates stop first, so none can reach the world while it is being taken down.
QZLevelNode::~QZLevelNode()
{
    unscheduleUpdate();
    clear();
    setLevelFile(nullptr);
}

// May be called again or before a world exists: init uses it for a refused stage, and the
// destructor calls it once more.
void QZLevelNode::clear()
{
    _character = nullptr;
    // The sprites remove their bodies, so the world goes after them.
    _loader.reset();
    if (_world != nullptr) {
        // Sprites the frame still holds, out of the level, keep their bodies until then.
        LevelLoader::removeBodiesOfWorld(_world);
        // The active world is a shared setting. It is reset only if it still points to this world,
        // so another level's world is left in place, and it must not go on pointing to a deleted
        // one.
        if (LVSettings::sharedInstance()->activeBox2dWorld() == _world) {
            LVSettings::sharedInstance()->setActiveBox2dWorld(nullptr);
        }
        delete _world;
        _world = nullptr;
    }
}

void QZLevelNode::setLevelFile(sg::SGString* levelFile)
{
    _levelFile = levelFile;
}

// A null loader means no calls. The candidates are the sprites with tag 12, and action runs only
// for those that filter accepts.
void QZLevelNode::forEachCheckpoint(LevelLoader* loader, const CheckpointFilter& filter,
                                    const CheckpointAction& action)
{
    if (loader == nullptr) {
        return;
    }
    for (pibo::sprites::checkpoint* c :
         SGArrayCreateListFunctionT<pibo::sprites::checkpoint>::Execute(loader->spritesWithTag(12))) {
        if (filter(*c)) {
            action(*c);
        }
    }
}

void QZLevelNode::forEachItem(LevelLoader* loader, const ItemFilter& filter,
                              const ItemAction& action)
{
    if (loader == nullptr) {
        return;
    }
    for (pibo::sprites::item* i :
         SGArrayCreateListFunctionT<pibo::sprites::item>::Execute(loader->spritesWithTag(14))) {
        if (filter(*i)) {
            action(*i);
        }
    }
}

bool QZLevelNode::init()
{
    if (!sg::SGLayer::init()) {
        return false;
    }
    pibo::user& progress = pibo::user::instance();
    const std::string fileName = progress.getFilename();
    // The name is checked before anything is opened. init still returns true, because the node has
    // to exist to run the action that leads back to the stages.
    if (!QZScene::isSafeFileName(fileName)) {
        sg::SGLog("level: refusing the level file name \"%s\"", fileName.c_str());
        runAction(QZActions::createShowStagesSceneAction(progress.getWorld()));
        return true;
    }
    setLevelFile(sg::SGString::create(fileName));

    // Starts without gravity; applyLevelGravity sets it once the level has been loaded.
    _world = new b2World(b2Vec2(0.0f, 0.0f));
    _world->SetWarmStarting(true);
    _world->SetSubStepping(false);
    _world->SetContinuousPhysics(true);
    _world->SetContactListener(&pibo::commons::contact::listeners::instance());
    _world->SetAutoClearForces(true);
    _world->SetAllowSleeping(true);

    // Comes before the loading, since the casts below find the hero, checkpoints and items only if
    // the sprites were made as the game's own classes.
    pibo::sprites::registerSpriteFactories();

    searchBesideLevel(fileName);
    _loader.adopt(new LevelLoader(fileName.c_str()));
    _loader->addObjectsToWorld(_world, this);
    _loader->applyLevelGravity(_world);
    _loader->createPhysicBoundaries(_world);

    pibo::sprites::character* hero =
        dynamic_cast<pibo::sprites::character*>(_loader->spriteWithUniqueName("Acharacter"));
    // The hero is tested first, and both validations must pass as well. _character is not yet set
    // here, so it stays null whichever test fails.
    if (hero == nullptr || !pibo::sprites::checkpoint::validateLevel(_loader) ||
        !pibo::sprites::sound::validateLevel(_loader)) {
        // The camera and the controls need the hero: this stage cannot be played.
        sg::SGLog("level \"%s\": refused (%s); back to the stages", fileName.c_str(),
                  hero == nullptr ? "no hero, a sprite named Acharacter" : "bad level data");
        clear();
        runAction(QZActions::createShowStagesSceneAction(progress.getWorld()));
        return true;
    }
    const unsigned int saved = progress.getCheckpoint(progress.getStage());
    // If no checkpoint passes the filter, the hero stays where the level file put him.
    forEachCheckpoint(_loader, pibo::sprites::checkpoint::FilterById(saved),
                      [hero](pibo::sprites::checkpoint& c) { c.placeCharacter(hero); });
    unsigned int atoms = 0;
    unsigned int molecules = 0;
    forEachItem(
        _loader, [](const pibo::sprites::item&) { return true; },
        [&](pibo::sprites::item& i) {
            auto* info = dynamic_cast<LVItemInfo*>(i.userInfo());
            // An item counts as a molecule only if its info exists and has once set; one without
            // info is an atom. Three items, one of them with once, give 2 atoms and 1 molecule.
            // The atom total is what the head-up display shows.
            ++(info != nullptr && info->once ? molecules : atoms);
        });
    if (pibo::context* play = pibo::context::instance()) {
        play->_mElements._size = molecules;
        play->_mElements._current = 0;
        play->_iElements._size = atoms;
        play->_iElements._current = 0;
    }
    setTouchEnabled(false);
    if (SGFollowCharacter* follow = SGFollowCharacter::create(hero, sg::SGRectZero)) {
        runAction(follow);
    }
    // Set only when everything has succeeded, so a hero here means a playable stage.
    _character = hero;
    scheduleUpdate();
    return true;
}

void QZLevelNode::moveSpritesToBodies(b2World* world)
{
    for (b2Body* body = world != nullptr ? world->GetBodyList() : nullptr; body != nullptr;
         body = body->GetNext()) {
        if (auto* node = dynamic_cast<sg::SGNode*>(LVBox2D::userData(body))) {
            node->setPosition(LevelLoader::metersToPoints(body->GetPosition()));
            // Box2D measures in radians counter-clockwise and the node in degrees clockwise, hence
            // -180/pi: a body at 1.5708 gives about -90. Adding 0.0f turns the -0 of an unturned
            // body into plain 0. Bodies without a node as user data are skipped.
            node->setRotation(body->GetAngle() * -57.29578f + 0.0f);
        }
    }
}

// A slow frame slows the game down instead of giving the physics a larger step.
void QZLevelNode::update(float)
{
    // One animation interval per frame, whatever time really passed.
    const float step = static_cast<float>(sg::SGDirector::sharedDirector()->getAnimationInterval());
    sg::SGLayer::update(step);
    pibo::context* play = pibo::context::instance();
    if (_world != nullptr && play != nullptr && play->gameIsRunning_) {
        // Uses 8 velocity and 3 position iterations. The hero's motion follows the step and stops
        // with it during a pause.
        _world->Step(step, 8, 3);
        if (_character != nullptr) {
            _character->updateMotion(step);
        }
    }
    // Also runs while the game is stopped, so the sprites match their bodies even before the first
    // step.
    moveSpritesToBodies(_world);
}

sg::SGNode* QZLevelNodeLoader::createSGNode(sg::SGNode*, sg::extension::SGBReader*)
{
    return QZLevelNode::create();
}

} // namespace quenza
