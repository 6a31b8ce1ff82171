// layout-compiler SOURCE.json OUTPUT.sgbi: compiles one layout source.
#include <cstdio>
#include <exception>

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
    } catch (const std::exception& error) {
        // Not a fault of the source as far as the compiler knows, but never an abort.
        std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
        return 1;
    }
    return 0;
}
