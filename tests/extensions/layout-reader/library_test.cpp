// The loader library and the standard loaders that need no drawing.
#include <string>

#include <gtest/gtest.h>

#include "engine/base/SGArray.h"
#include "engine/layers/SGLayer.h"
#include "engine/layers/SGLayerColor.h"
#include "extensions/layout-reader/SGNodeLoader.h"
#include "extensions/layout-reader/SGNodeLoaderLibrary.h"
#include "extensions/layout-reader/SGStandardLoaders.h"
#include "layout_test_support.h"
#include "support/GLContext.h"

using namespace sg;
using namespace sg::extension;
using layout::Value;
using layouttest::node;
using layouttest::prop;

namespace {

// Colour layers draw through shaders, so these tests hold the GL context.
class LibraryTest : public layouttest::LayoutTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pibo::test::GLContext::makeCurrent()) << "no GL context";
        LayoutTest::SetUp();
    }
};

// A plain function, because sgAddDefaultNodeLoaders takes a pointer to one and has it fill the
// default libraries made later.
void registerTestLoader(SGNodeLoaderLibrary* library)
{
    library->registerSGNodeLoader("PluggedIn", SGNodeLoader::loader());
}

} // namespace

TEST_F(LibraryTest, DefaultLoadersAnswerTheirClassNamesOnly)
{
    for (const char* name : {"SGNode", "SGLayer", "SGLayerColor", "SGLayerGradient", "SGSprite",
                             "SGLabelBMFont", "SGLabelTTF", "SGScale9Sprite", "SGScrollView", "SGBFile", "SGMenu",
                             "SGMenuItemImage", "SGControlButton", "SGParticleSystemQuad"})
        EXPECT_NE(library->getSGNodeLoader(name), nullptr) << name;
    // A lookup needs the exact name: another case or an empty string finds nothing, and SGMenuItem
    // and SGControl have no loader although SGMenuItemImage and SGControlButton do.
    for (const char* name : {"SGMenuItem", "SGControl", "QZLevelNode", "sgnode", ""})
        EXPECT_EQ(library->getSGNodeLoader(name), nullptr) << name;
}

TEST_F(LibraryTest, FirstRegistrationStaysUntilUnregistered)
{
    SGNodeLoader* standard = library->getSGNodeLoader("SGLabelTTF");
    SGNodeLoader* mine = SGNodeLoader::loader();
    // The name is taken, so this registration changes nothing and the standard loader keeps
    // answering.
    library->registerSGNodeLoader("SGLabelTTF", mine);
    EXPECT_EQ(library->getSGNodeLoader("SGLabelTTF"), standard);
    EXPECT_EQ(mine->retainCount(), 1u) << "the second loader is not kept";

    library->unregisterSGNodeLoader("SGLabelTTF");
    EXPECT_EQ(library->getSGNodeLoader("SGLabelTTF"), nullptr);
    // Unregistering a name that is already gone has no effect; the registration after it works as
    // usual.
    library->unregisterSGNodeLoader("SGLabelTTF");
    library->registerSGNodeLoader("SGLabelTTF", mine);
    EXPECT_EQ(library->getSGNodeLoader("SGLabelTTF"), mine);
    // One reference from its creation and one from the library. The count of 1 further up is what
    // a refused loader looks like.
    EXPECT_EQ(mine->retainCount(), 2u);
}

TEST_F(LibraryTest, LaterPartsPlugTheirLoadersIntoEveryDefaultLibrary)
{
    sgAddDefaultNodeLoaders(&registerTestLoader);
    // Adding the same function twice must do no harm. Should it run twice on one library, the
    // second registration meets a taken name and is ignored.
    sgAddDefaultNodeLoaders(&registerTestLoader);
    // The fixture's library was filled before the function was added, so a new one is needed to
    // see its effect.
    SGNodeLoaderLibrary* fresh = SGNodeLoaderLibrary::newDefaultSGNodeLoaderLibrary();
    EXPECT_NE(fresh->getSGNodeLoader("PluggedIn"), nullptr);
    EXPECT_NE(fresh->getSGNodeLoader("SGSprite"), nullptr);
}

TEST_F(LibraryTest, LayerLoadersApplyTheirProperties)
{
    std::string log;
    // The capture spans just the read, so the log compared below holds nothing but what the reader
    // and the loaders print.
    testing::internal::CaptureStdout();
    SGNode* root = read(layouttest::document(node(
        "SGLayer",
        {prop(layout::Check, "isTouchEnabled", Value::check(true)),
         prop(layout::Check, "isKeyboardEnabled", Value::check(true)),
         prop(layout::Check, "isMouseEnabled", Value::check(true))},
        {node("SGLayerColor", {prop(layout::Color3, "color", Value::color3(10, 20, 30)),
                               prop(layout::Byte, "opacity", Value::byte(99)),
                               prop(layout::BlendFunc, "blendFunc", Value::blendFunc(1, 0))})})));
    log = testing::internal::GetCapturedStdout();
    auto* layer = dynamic_cast<SGLayer*>(root);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_EQ(log, "") << "the keyboard and mouse flags are taken without a word";
    // The static cast goes from the array's object to a node and checks nothing; the dynamic cast
    // then proves that the loader made a colour layer.
    auto* color = dynamic_cast<SGLayerColor*>(static_cast<SGNode*>(layer->getChildren()->objectAtIndex(0)));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->getColor().g, 20);
    EXPECT_EQ(color->getOpacity(), 99);
    // Source and destination are given different values, so a swap of the two would show.
    EXPECT_EQ(color->getBlendFunc().src, 1u);
    EXPECT_EQ(color->getBlendFunc().dst, 0u);
}
