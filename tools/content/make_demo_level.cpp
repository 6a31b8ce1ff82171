// Writes the demo level, the stage that holds every kind of level object:
//
//   make-demo-level OUTPUT_FOLDER
//
// writes OUTPUT_FOLDER/Levels/demo.plist. The document is made from numbers in
// DemoLevel.cpp, so each run writes the same bytes.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "tools/content/ArtCatalogue.h"
#include "tools/content/DemoLevel.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo-level OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/" + art::kFolder;
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);
    if (!LVWriteDocument(demo::document(), folder + art::kDemoLevel)) {
        std::fprintf(stderr, "make-demo-level: cannot write %s%s\n", folder.c_str(), art::kDemoLevel);
        return 1;
    }
    return 0;
}
