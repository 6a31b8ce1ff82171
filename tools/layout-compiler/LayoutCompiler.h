#pragma once

// Compiles a layout source (JSON: the node tree, its properties and its timelines) into
// the document the layout writer turns into a ".sgbi" file. Errors name the file, the node
// and the property.
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/layout-writer/LayoutWriter.h"

namespace layout {

class CompileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// fileName only names the source in error messages.
Document compileSource(const std::string& source, const std::string& fileName);
std::vector<std::uint8_t> compileToBytes(const std::string& source, const std::string& fileName);
// Reads the source file and writes the compiled file; throws CompileError.
void compileFile(const std::string& sourcePath, const std::string& outputPath);

} // namespace layout
