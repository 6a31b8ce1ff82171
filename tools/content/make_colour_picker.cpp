// Writes the colour picker's sprite sheet into the resources folder given.
#include <cstdio>
#include <string>

#include "tools/content/ColourPickerArt.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-colour-picker RESOURCES-FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    if (!content::writeColourPickerSheet(folder)) {
        std::fprintf(stderr, "make-colour-picker: cannot write under %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
