// layout-compiler SOURCE.json OUTPUT.sgbi: compiles one layout source.
#include <cstdio>

#include "tools/layout-compiler/LayoutCompiler.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE.json OUTPUT.sgbi\n", argv[0]);
        return 2;
    }
    try {
        layout::compileFile(argv[1], argv[2]);
    } catch (const layout::CompileError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
