// Writes the four stages of the game's world:
//
//   make-stages OUTPUT_FOLDER
//
// writes OUTPUT_FOLDER/Levels/stage101.plist to stage104.plist, the files the catalogue
// names. The documents are made from numbers in Stages.cpp, so each run writes the same
// bytes.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "tools/content/ArtCatalogue.h"
#include "tools/content/Stages.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-stages OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/" + art::kFolder;
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);
    for (int stage = stages::kFirst; stage <= stages::kLast; ++stage) {
        const std::string path = std::string(argv[1]) + "/" + stages::fileName(stage);
        if (!LVWriteDocument(stages::document(stage), path)) {
            std::fprintf(stderr, "make-stages: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
