// Writes the four stages of the game's world:
//
//   make-stages OUTPUT_FOLDER
//
// writes OUTPUT_FOLDER/Levels/stage101.plist to stage104.plist, the files the catalogue
// names. For now every stage is the course of the demo level, which holds every kind of
// level object and is played through by the gameplay tests.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "tools/content/ArtCatalogue.h"
#include "tools/content/DemoLevel.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-stages OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/" + art::kFolder;
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);
    for (int stage = 101; stage <= 104; ++stage) {
        const std::string path = folder + "stage" + std::to_string(stage) + ".plist";
        if (!LVWriteDocument(demo::document(), path)) {
            std::fprintf(stderr, "make-stages: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
