// A locked stage clicked as a player clicks it: a real pointer press and release through
// the window's events, anywhere on its card. What shows is measured on the window's
// pixels, and what sounds in the game's own mix.
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/context/QZApplicationContext.h"
#include "app/gamecenter/QZLeaderboard.h"
#include "app/menus/QZIconNode.h"
#include "app/menus/QZStageNode.h"
#include "app/menus/QZStagesLayer.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "engine/gl/SGGL.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "extensions/gui/SGControlButton.h"
#include "game/user/user.h"
#include "support/mix_support.h"
#include "support/panel_support.h"
#include "support/running_screen_support.h"
#include "tools/png-file/PngFile.h"

namespace {

// Sends real SDL mouse events to the running game and judges its answer from two records: the
// card's pixels read back from the window, and the sound samples gathered after the frames. The
// fixture launches the game and steps it by frames, so a position in the recorded mix serves as a
// time stamp. A check first takes the resting picture and the power of a quiet stretch, then
// clicks, runs a set number of frames and compares. That order matters, since both references have
// to come from before the press.
const std::string kShots = PIBO_SCREENSHOT_DIR;

// A window point (y down, as the pointer reports it) of a point of a node.
SDL_Point windowPoint(sg::SGNode* node, sg::SGPoint local)
{
    const sg::SGPoint p = node->convertToWorldSpace(local);
    sg::SGEGLView* view = sg::SGEGLView::sharedOpenGLView();
    const sg::SGRect port = view->getViewPortRect();
    const float x = port.origin.x + p.x * view->getScaleX();
    // World y grows up from the view port's lower edge and pointer y grows down from the window's
    // top, hence the subtraction: in a frame 640 high, with the port at 0 and a scale of 1, world
    // y 100 becomes 540.
    const float y = view->getFrameSize().height - (port.origin.y + p.y * view->getScaleY());
    return SDL_Point{int(std::lround(x)), int(std::lround(y))};
}

void pushButton(Uint32 type, SDL_Point at)
{
    SDL_Event event{};
    event.type = type;
    event.button.type = type;
    event.button.windowID = SDL_GetWindowID(sg::SGWindowShell::sharedWindowShell()->getWindow());
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = at.x;
    event.button.y = at.y;
    // SDL copies the event into its queue, so the local may go out of scope; the game sees the
    // click only when a later frame reads the queue.
    SDL_PushEvent(&event);
}

class LockedStage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pibo::gamecenter::resetForTesting();
        game.launch();
        game.useOwnClock();
        // The call flips the state, so without the test a game already in a window would be sent
        // to full screen.
        if (game.delegate().appWindow()->isFullscreen())
            game.delegate().appWindow()->toggleFullscreen();
        game.frames(10);
        quenza::QZApplicationContext::instance()->setDisplayName(2);
        // Music would raise the quiet level that the refusing sound is measured against.
        pibo::user::instance().setSetting("music", false);
        // The mix is rendered on demand, one frame's worth after every frame.
        game.afterFrame = [this] {
            const std::vector<float> block = testsupport::renderMixFrame();
            mix.insert(mix.end(), block.begin(), block.end());
        };
    }
    // The hook writes to mix, which is declared after game and so destroyed before it; clearing
    // the hook keeps a late frame from touching a dead vector.
    void TearDown() override { game.afterFrame = nullptr; }

    quenza::QZStagesLayer* showStages()
    {
        sg::SGScene* before = sg::SGDirector::sharedDirector()->getRunningScene();
        before->runAction(quenza::QZActions::createShowStagesSceneAction(1));
        for (int i = 0; i < 600; ++i) {
            game.frames(1);
            // Both conditions count: a scene in between that does not hold the stages layer is
            // waited out. After 600 frames the result is null, which the caller has to check.
            if (sg::SGDirector::sharedDirector()->getRunningScene() != before &&
                testsupport::runningScreenOf<quenza::QZStagesLayer>()) {
                game.frames(90);
                return testsupport::runningScreenOf<quenza::QZStagesLayer>();
            }
        }
        return nullptr;
    }
    // A click as the play script's pointer makes it: down, 0.08 s, up (5 frames).
    void click(SDL_Point at)
    {
        pushButton(SDL_MOUSEBUTTONDOWN, at);
        game.frames(5);
        // The release is only queued here, so the caller must run at least one more frame for it
        // to arrive.
        pushButton(SDL_MOUSEBUTTONUP, at);
    }
    // The window's pixels over the card's frame.
    std::vector<std::uint8_t> cardPixels(sg::SGNode* card)
    {
        sg::SGNode* frame = testsupport::frameOf(card);
        const SDL_Point a = windowPoint(frame, sg::SGPoint(0, 0));
        const sg::SGSize size = frame->getContentSize();
        const SDL_Point b = windowPoint(frame, sg::SGPoint(size.width, size.height));
        const int height = sg::SGEGLView::sharedOpenGLView()->getFrameSize().height;
        // Point a is the frame's lower left corner and b its upper right. With y down a.y is the
        // larger: a = (100, 300) and b = (250, 200) give 150 x 100 pixels.
        const int w = b.x - a.x, h = a.y - b.y;
        std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL counts rows from the bottom, so the lower edge is turned back: in a window 640 high,
        // a.y = 300 starts the read at row 340.
        glReadPixels(a.x, height - a.y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
    // Counts pixels, not bytes: a pixel adds one when its red, green and blue differences together
    // exceed 30. Ten off in each channel makes 30 and is let pass, eleven makes 33 and counts.
    // Alpha is ignored.
    static int differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
    {
        int n = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 30;
        return n;
    }
    // Samples of the two channels alternate, so 1600 floats are 800 positions; power() doubles its
    // bounds to get back to floats.
    size_t now() const { return mix.size() / 2; }
    double power(size_t from, size_t to) const
    {
        double sum = 0;
        for (size_t i = 2 * from; i < 2 * to && i < mix.size(); ++i)
            sum += double(mix[i]) * mix[i];
        // The squares of both channels are summed but divided by positions: four samples of 0.5
        // over two positions give 1.0 / 2 = 0.5. An empty range gives 0 instead of a division by
        // zero.
        return to > from ? sum / double(to - from) : 0.0;
    }

    testsupport::MixOnDemand onDemand;
    testsupport::LaunchedGame game;
    std::vector<float> mix;
};

// Wherever on a locked stage's card the player clicks (its name, its score, its badges, its
// padlock), the padlock shakes, still visibly so 0.3 s after the press, and the refusing
// sound is heard; it then comes to rest where it was. A click beside the cards does nothing.
TEST_F(LockedStage, AClickAnywhereOnALockedCardShakesItsPadlockAndSoundsRefusal)
{
    quenza::QZStagesLayer* stages = showStages();
    ASSERT_NE(stages, nullptr);
    struct Spot
    {
        const char* name;
        int entry;
        // A function rather than a point, because the place is worked out from the entry's nodes
        // at the moment of the click.
        std::function<SDL_Point(quenza::QZStageNode*)> at;
    };
    auto centreOf = [](sg::SGNode* node) {
        const sg::SGSize s = node->getContentSize();
        return windowPoint(node, sg::SGPoint(s.width / 2, s.height / 2));
    };
    const Spot spots[] = {
        {"the padlock", 1, [&](quenza::QZStageNode* e) { return centreOf(e->getButton()); }},
        {"the name", 1, [&](quenza::QZStageNode* e) { return centreOf(e->getLabelStageName()); }},
        {"the score", 2, [&](quenza::QZStageNode* e) { return centreOf(e->getLabelStageScore()); }},
        {"a badge", 3, [&](quenza::QZStageNode* e) { return centreOf(e->getNodeTime()); }},
        {"the card's corner", 3,
         [&](quenza::QZStageNode* e) {
             sg::SGNode* frame = testsupport::frameOf(e);
             return windowPoint(frame, sg::SGPoint(10, 10));
         }},
    };
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.name);
        quenza::QZStageNode* entry = stages->getNodeStage(spot.entry);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isStageLocked());
        sg::SGScene* scene = sg::SGDirector::sharedDirector()->getRunningScene();
        // Gives whatever the previous spot's click set going time to end before the resting
        // picture is taken.
        game.frames(60);
        const std::vector<std::uint8_t> rest = cardPixels(entry);
        const size_t quietFrom = now();
        game.frames(20);
        const double quiet = power(quietFrom, now());

        const size_t pressed = now();
        click(spot.at(entry));
        // Five frames ran inside click(), so this is the sixth; it also delivers the queued
        // release.
        game.frames(1); // 0.1 s after the press
        EXPECT_GT(differing(rest, cardPixels(entry)), 50) << "the padlock shakes";
        if (spot.entry == 1)
            pibo::png::saveViewport(kShots + "/40-stages-lock-shaking.png");
        game.frames(12); // 0.3 s after the press
        EXPECT_GT(differing(rest, cardPixels(entry)), 50) << "still shaking 0.3 s after the press";
        game.frames(12);
        // The stretch covers 5 + 1 + 12 + 12 = 30 frames from the press. The small constant keeps
        // the bar above zero when the quiet stretch is pure silence.
        EXPECT_GT(power(pressed, now()), 100 * quiet + 1e-5) << "the refusing sound";
        game.frames(50);
        // Zero still allows the small colour differences that differing() lets pass.
        EXPECT_EQ(differing(rest, cardPixels(entry)), 0) << "at rest again where it was";
        // The same scene still running means the click did not open the locked stage.
        EXPECT_EQ(sg::SGDirector::sharedDirector()->getRunningScene(), scene) << "the screen stays";
    }

    // Between two cards: no card, no answer.
    quenza::QZStageNode* second = stages->getNodeStage(1);
    quenza::QZStageNode* third = stages->getNodeStage(2);
    const SDL_Point a = centreOf(testsupport::frameOf(second));
    const SDL_Point b = centreOf(testsupport::frameOf(third));
    const std::vector<std::uint8_t> rest = cardPixels(second);
    const size_t quietFrom = now();
    game.frames(20);
    const double quiet = power(quietFrom, now());
    const size_t pressed = now();
    // Halfway between the two centres, at the second card's height: centres at x 300 and 500 give
    // 400.
    click(SDL_Point{(a.x + b.x) / 2, a.y});
    // 5 + 13 = 18 frames after the press, the moment at which a clicked padlock is still seen
    // shaking above, so an unchanged card here means that no shake began.
    game.frames(13);
    EXPECT_EQ(differing(rest, cardPixels(second)), 0);
    EXPECT_LT(power(pressed, now()), 10 * quiet + 1e-6) << "no sound beside the cards";
}

} // namespace
