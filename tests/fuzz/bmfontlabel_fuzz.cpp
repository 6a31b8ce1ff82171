// Bitmap-font labels: the bytes are the font description, in a folder of our own that
// holds the page image "page.png"; labels are laid out from it with breaking widths,
// each alignment, new lines, characters the font lacks and characters past U+FFFF
// however written, and drawn.
#include <cstdint>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/labels/SGBMFontConfiguration.h"
#include "engine/labels/SGLabelBMFont.h"
#include "tests/fuzz/fuzz_gl.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::Folder folder;
    static const bool gl = fuzz::openGL();
    if (!folder.ok() || !gl)
        return 0;
    static const std::string page = folder.write("page.png", fuzz::pngBytes(32, 32, 0xFFFFFFFF));
    (void)page;

    sg::SGPoolManager::sharedPoolManager()->push();
    const std::string path = folder.write("font.fnt", data, size);
    const char* texts[] = {"AV Wa", "A\nVV  W\n\n", "\xc3\xa9\xe2\x82\xac z \xf0\x9f\x98\x80",
                           "\xed\xa0\xbd\xed\xb8\x80V\xed\xa0\xbd \xf4\x80\x81\x81\xf8\x88\x80\x80\x80",
                           ""};
    if (sg::SGLabelBMFont* label = sg::SGLabelBMFont::create(texts[0], path.c_str(), 0,
                                                             sg::SGLabelBMFont::kAlignmentLeft)) {
        label->visit();
        int alignment = sg::SGLabelBMFont::kAlignmentLeft;
        for (const char* text : texts) {
            label->setWidth(8);
            label->setAlignment(alignment);
            label->setString(text);
            label->setLineBreakWithoutSpace(alignment == sg::SGLabelBMFont::kAlignmentRight);
            label->setWidth(0);
            label->visit();
            alignment = (alignment + 1) % 3;
        }
        label->setScale(2);
    }
    // The next input is another file under the same name.
    sg::FNTConfigRemoveCache();
    sg::SGPoolManager::sharedPoolManager()->pop();
    return 0;
}
