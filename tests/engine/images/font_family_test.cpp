/*
 * Registers a font file under an invented family name and opens it by that name, then checks that
 * a file that is no font, a missing file and an empty name are refused.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/images/SGFontLayer.h"
#include "support/platform_test_support.h"

namespace {

TEST(FontFamilyTest, AFileRegisteredUnderAFamilyOpensByThatName)
{
    const std::string face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Null beforehand shows that the later success comes from the registration.
    EXPECT_EQ(sg::sgpOpenFont("Pibo-Test-Family", 12), nullptr);
    ASSERT_TRUE(sg::sgpRegisterFontFamily("Pibo-Test-Family", face));
    auto font = sg::sgpOpenFont("Pibo-Test-Family", 12);
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->lineHeight(), 0.0f);

    testsupport::TempFolder folder;
    testsupport::writeFile(folder / "not-a-font.ttf", "just text");
    EXPECT_FALSE(sg::sgpRegisterFontFamily("Pibo-Broken", folder / "not-a-font.ttf"));
    EXPECT_FALSE(sg::sgpRegisterFontFamily("Pibo-Missing", folder / "none.ttf"));
    EXPECT_FALSE(sg::sgpRegisterFontFamily("", face));
    EXPECT_EQ(sg::sgpOpenFont("Pibo-Broken", 12), nullptr);
}

} // namespace
