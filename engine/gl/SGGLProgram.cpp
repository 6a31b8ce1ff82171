/*
 * Builds a GLSL program and keeps a copy of the uniform values sent to it, so that repeated values
 * cost a comparison instead of a GL call. The calls go in order: an init method, addAttribute,
 * link, updateUniforms; then, for each draw, use and setUniformsForBuiltins. The setters all ask
 * updateUniformLocation first and act on GL's current program, so use must precede them. A
 * glUniform call made around these setters would leave the copies out of step with GL.
 */
#include "engine/gl/SGGLProgram.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <uthash.h>

#include "engine/base/SGString.h"
#include "engine/math/mxGLMatrix.h"
#include "engine/math/mxMat4.h"
#include "engine/files/SGFileUtils.h"
#include "engine/base/SGLog.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLFrameInfo.h"
#include "engine/gl/SGGLStateCache.h"

namespace sg {

// One remembered uniform value, a node in a uthash table keyed by location. The node owns value, a
// malloc block that freeUniformCache frees along with it; hh is the link field uthash needs.
struct SGUniformEntry
{
    int location;
    void* value;
    unsigned int bytes; // the size of value
    UT_hash_handle hh;
};

namespace {

// Placed before both shader sources, which can therefore use these names without declaring them.
// The sampler is not among them, so a source that uses it declares it itself. GLSL wants a
// #version line ahead of all declarations, so a source cannot bring its own.
const char* const kUniformHeader = "uniform mat4 SG_PMatrix;\n"
                                   "uniform mat4 SG_MVMatrix;\n"
                                   "uniform mat4 SG_MVPMatrix;\n"
                                   "uniform vec4 SG_Time;\n"
                                   "uniform vec4 SG_SinTime;\n"
                                   "uniform vec4 SG_CosTime;\n"
                                   "uniform vec4 SG_Random01;\n"
                                   "//SG INCLUDES END\n"
                                   "\n";

// The info log of a shader or program as an autoreleased text; null when
// GL keeps none.
const char* logForOpenGLObject(GLuint object, bool isProgram)
{
    if (object == 0) {
        return nullptr;
    }
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL's length counts the terminating zero, so 0 means there is no log at all.
    if (length < 1) {
        return nullptr;
    }
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    // The returned pointer lives inside the autoreleased string; copy the text to keep it longer.
    SGString* log = SGString::create(std::string(text.data()));
    return log->getCString();
}

// The file's text through the search paths; empty when it cannot be read.
std::string readWholeFile(const char* name)
{
    SGFileUtils* files = SGFileUtils::sharedFileUtils();
    std::uint64_t size = 0;
    unsigned char* data = files->getFileData(files->fullPathForFilename(name), "rb", &size);
    std::string text;
    if (data != nullptr) {
        // Copies by length, so the data needs no terminating zero.
        text.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
        delete[] data;
    }
    return text;
}

} // namespace

SGGLProgram::SGGLProgram() = default;

SGGLProgram::~SGGLProgram()
{
    // The id is 0 if the program was never built or after reset, and GL is then left alone.
    if (m_uProgram != 0) {
        sgGLDeleteProgram(m_uProgram);
    }
    freeUniformCache();
}

// On failure the program object stays in m_uProgram, and the destructor deletes it.
bool SGGLProgram::initWithVertexShaderByteArray(const char* vShaderByteArray,
                                                const char* fShaderByteArray)
{
    m_uProgram = glCreateProgram();
    m_uVertShader = 0;
    m_uFragShader = 0;
    if (vShaderByteArray != nullptr &&
        !compileShader(&m_uVertShader, GL_VERTEX_SHADER, vShaderByteArray)) {
        return false;
    }
    if (fShaderByteArray != nullptr &&
        !compileShader(&m_uFragShader, GL_FRAGMENT_SHADER, fShaderByteArray)) {
        return false;
    }
    if (m_uVertShader != 0) {
        glAttachShader(m_uProgram, m_uVertShader);
    }
    if (m_uFragShader != 0) {
        glAttachShader(m_uProgram, m_uFragShader);
    }
    m_pHashForUniforms = nullptr;
    return true;
}

bool SGGLProgram::initWithVertexShaderFilename(const char* vShaderFilename,
                                               const char* fShaderFilename)
{
    // An unreadable file gives an empty text, not null, so its shader is not skipped: it is
    // compiled from the uniform header alone.
    const std::string vertex = readWholeFile(vShaderFilename);
    const std::string fragment = readWholeFile(fShaderFilename);
    return initWithVertexShaderByteArray(vertex.c_str(), fragment.c_str());
}

bool SGGLProgram::compileShader(unsigned int* shader, unsigned int type, const char* source)
{
    const GLchar* sources[] = {kUniformHeader, source};
    *shader = glCreateShader(type);
    // GL joins the two strings into one source; the null length array tells it that both end with
    // a zero.
    glShaderSource(*shader, 2, sources, nullptr);
    glCompileShader(*shader);
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) {
        return true;
    }
    // The log must be fetched before the shader is deleted, since it goes with the object.
    const char* log = logForOpenGLObject(*shader, false);
    SGLog("SGGLProgram: cannot compile the %s shader: %s",
          type == GL_VERTEX_SHADER ? "vertex" : "fragment", log != nullptr ? log : "(no log)");
    glDeleteShader(*shader);
    *shader = 0;
    return false;
}

// GL applies the binding at the next link, so this has to be called before link to have an effect.
void SGGLProgram::addAttribute(const char* attributeName, unsigned int index)
{
    glBindAttribLocation(m_uProgram, index, attributeName);
}

bool SGGLProgram::link()
{
    glLinkProgram(m_uProgram);
    // GL only marks an attached shader for deletion and frees it once the program lets go of it,
    // so deleting right after the link is fine whether or not the link succeeded.
    if (m_uVertShader != 0) {
        glDeleteShader(m_uVertShader);
    }
    if (m_uFragShader != 0) {
        glDeleteShader(m_uFragShader);
    }
    // Cleared so that the ids are not used again; from here on the two shader log methods return
    // null.
    m_uVertShader = 0;
    m_uFragShader = 0;

    GLint status = GL_FALSE;
    glGetProgramiv(m_uProgram, GL_LINK_STATUS, &status);
    if (status == GL_TRUE) {
        return true;
    }
    const char* log = programLog();
    SGLog("SGGLProgram: cannot link program %u: %s", m_uProgram, log != nullptr ? log : "(no log)");
    return false;
}

// Needs a linked program, as GL assigns uniform locations during the link. It leaves this program
// current.
void SGGLProgram::updateUniforms()
{
    // The order must match the kSGUniform enum, because the same index picks the name here and the
    // location later. A new built-in needs an entry at the same position in both.
    static const char* const names[kSGUniform_MAX] = {
        kSGUniformPMatrix_s, kSGUniformMVMatrix_s, kSGUniformMVPMatrix_s, kSGUniformTime_s,
        kSGUniformSinTime_s, kSGUniformCosTime_s,  kSGUniformRandom01_s,  kSGUniformSampler_s,
    };
    // GL answers -1 for a name the linked program does not use, and the setters then skip that
    // uniform.
    for (int i = 0; i < kSGUniform_MAX; ++i) {
        m_uUniforms[i] = glGetUniformLocation(m_uProgram, names[i]);
    }
    m_bUsesTime = m_uUniforms[kSGUniformTime] != -1 || m_uUniforms[kSGUniformSinTime] != -1 ||
                  m_uUniforms[kSGUniformCosTime] != -1;
    // The sampler value goes to the current program, so this one is made current first. The value
    // 0 makes the sampler read from texture unit 0.
    use();
    setUniformLocationWith1i(m_uUniforms[kSGUniformSampler], 0);
}

void SGGLProgram::use()
{
    sgGLUseProgram(m_uProgram);
}

int SGGLProgram::getUniformLocationForName(const char* name) const
{
    return glGetUniformLocation(m_uProgram, name);
}

// Records the value before it is sent, so a caller that gets true must make the GL call, or the
// copy claims a value GL never received. For example, 16 bytes for a new location return true, the
// same 16 bytes again return false, and 32 bytes for it replace the block and return true.
bool SGGLProgram::updateUniformLocation(int location, const void* data, unsigned int bytes)
{
    if (location < 0) {
        return false;
    }
    SGUniformEntry* entry = nullptr;
    HASH_FIND_INT(m_pHashForUniforms, &location, entry);
    if (entry != nullptr) {
        if (entry->bytes == bytes) {
            // Compares bytes, not numbers: 0.0 and -0.0 count as different, which costs at most
            // one extra send.
            if (std::memcmp(entry->value, data, bytes) == 0) {
                return false;
            }
        } else {
            // Another element count for an array uniform: the stored copy
            // cannot be compared with it, nor hold it.
            std::free(entry->value);
            entry->value = std::malloc(bytes);
            entry->bytes = bytes;
        }
        std::memcpy(entry->value, data, bytes);
        return true;
    }
    entry = static_cast<SGUniformEntry*>(std::calloc(1, sizeof(SGUniformEntry)));
    // The key must be filled in before HASH_ADD_INT, which hashes this field.
    entry->location = location;
    entry->value = std::malloc(bytes);
    entry->bytes = bytes;
    std::memcpy(entry->value, data, bytes);
    HASH_ADD_INT(m_pHashForUniforms, location, entry);
    return true;
}

void SGGLProgram::setUniformLocationWith1i(int location, int i1)
{
    if (updateUniformLocation(location, &i1, sizeof(i1))) {
        glUniform1i(location, i1);
    }
}

void SGGLProgram::setUniformLocationWith2i(int location, int i1, int i2)
{
    // Packed into one block because the cache compares and stores contiguous bytes.
    const int ints[2] = {i1, i2};
    if (updateUniformLocation(location, ints, sizeof(ints))) {
        glUniform2i(location, i1, i2);
    }
}

void SGGLProgram::setUniformLocationWith3i(int location, int i1, int i2, int i3)
{
    const int ints[3] = {i1, i2, i3};
    if (updateUniformLocation(location, ints, sizeof(ints))) {
        glUniform3i(location, i1, i2, i3);
    }
}

void SGGLProgram::setUniformLocationWith4i(int location, int i1, int i2, int i3, int i4)
{
    const int ints[4] = {i1, i2, i3, i4};
    if (updateUniformLocation(location, ints, sizeof(ints))) {
        glUniform4i(location, i1, i2, i3, i4);
    }
}

// In the array setters, count is the number of vectors, not of ints or floats: 3 pairs of ints are
// 24 bytes.
void SGGLProgram::setUniformLocationWith2iv(int location, const int* ints, unsigned int count)
{
    if (updateUniformLocation(location, ints, sizeof(int) * 2 * count)) {
        glUniform2iv(location, static_cast<GLsizei>(count), ints);
    }
}

void SGGLProgram::setUniformLocationWith3iv(int location, const int* ints, unsigned int count)
{
    if (updateUniformLocation(location, ints, sizeof(int) * 3 * count)) {
        glUniform3iv(location, static_cast<GLsizei>(count), ints);
    }
}

void SGGLProgram::setUniformLocationWith4iv(int location, const int* ints, unsigned int count)
{
    if (updateUniformLocation(location, ints, sizeof(int) * 4 * count)) {
        glUniform4iv(location, static_cast<GLsizei>(count), ints);
    }
}

void SGGLProgram::setUniformLocationWith1f(int location, float f1)
{
    if (updateUniformLocation(location, &f1, sizeof(f1))) {
        glUniform1f(location, f1);
    }
}

void SGGLProgram::setUniformLocationWith2f(int location, float f1, float f2)
{
    const float floats[2] = {f1, f2};
    if (updateUniformLocation(location, floats, sizeof(floats))) {
        glUniform2f(location, f1, f2);
    }
}

void SGGLProgram::setUniformLocationWith3f(int location, float f1, float f2, float f3)
{
    const float floats[3] = {f1, f2, f3};
    if (updateUniformLocation(location, floats, sizeof(floats))) {
        glUniform3f(location, f1, f2, f3);
    }
}

// Leaves the same 16 bytes in the cache as the 4fv setter with count 1, so the two can be mixed on
// one location and still spot an unchanged value.
void SGGLProgram::setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4)
{
    const float floats[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, floats, sizeof(floats))) {
        glUniform4f(location, f1, f2, f3, f4);
    }
}

void SGGLProgram::setUniformLocationWith2fv(int location, const float* floats, unsigned int count)
{
    if (updateUniformLocation(location, floats, sizeof(float) * 2 * count)) {
        glUniform2fv(location, static_cast<GLsizei>(count), floats);
    }
}

void SGGLProgram::setUniformLocationWith3fv(int location, const float* floats, unsigned int count)
{
    if (updateUniformLocation(location, floats, sizeof(float) * 3 * count)) {
        glUniform3fv(location, static_cast<GLsizei>(count), floats);
    }
}

void SGGLProgram::setUniformLocationWith4fv(int location, const float* floats, unsigned int count)
{
    if (updateUniformLocation(location, floats, sizeof(float) * 4 * count)) {
        glUniform4fv(location, static_cast<GLsizei>(count), floats);
    }
}

void SGGLProgram::setUniformLocationWithMatrix4fv(int location, const float* matrices,
                                                  unsigned int count)
{
    // A matrix is 16 floats, 64 bytes. GL_FALSE means no transposing, so the floats must already
    // be in column order.
    if (updateUniformLocation(location, matrices, sizeof(float) * 16 * count)) {
        glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices);
    }
}

// The old ids belonged to the lost context and may name other objects in the new one. With
// m_uProgram at 0 the destructor cannot delete one of those by mistake.
void SGGLProgram::reset()
{
    m_uProgram = 0;
    m_uVertShader = 0;
    m_uFragShader = 0;
    for (int& location : m_uUniforms) {
        location = 0;
    }
    // A rebuilt program starts without these values; keeping the copies would make the setters
    // skip sends it needs.
    freeUniformCache();
}

void SGGLProgram::freeUniformCache()
{
    SGUniformEntry* entry = nullptr;
    SGUniformEntry* next = nullptr;
    // HASH_ITER fetches the next node in advance, which allows the current one to be removed and
    // freed inside the loop.
    HASH_ITER(hh, m_pHashForUniforms, entry, next)
    {
        HASH_DEL(m_pHashForUniforms, entry);
        std::free(entry->value);
        std::free(entry);
    }
    m_pHashForUniforms = nullptr;
}

const char* SGGLProgram::description()
{
    return SGString::createWithFormat(
               "<SGGLProgram = %08zX | Program = %i, VertexShader = %i, FragmentShader = %i>",
               reinterpret_cast<size_t>(this), m_uProgram, m_uVertShader, m_uFragShader)
        ->getCString();
}

const char* SGGLProgram::vertexShaderLog()
{
    return logForOpenGLObject(m_uVertShader, false);
}

const char* SGGLProgram::fragmentShaderLog()
{
    return logForOpenGLObject(m_uFragShader, false);
}

const char* SGGLProgram::programLog()
{
    return logForOpenGLObject(m_uProgram, true);
}

// Call after use and before each draw. Matrices that did not change since the last draw stop at
// the cache, and those the program does not use stop at their location of -1.
void SGGLProgram::setUniformsForBuiltins()
{
    mxMat4 projection, modelView, mvp;
    mxGLGetMatrix(MX_GL_PROJECTION, &projection);
    mxGLGetMatrix(MX_GL_MODELVIEW, &modelView);
    mxMat4Multiply(&mvp, &projection, &modelView);
    setUniformLocationWithMatrix4fv(m_uUniforms[kSGUniformPMatrix], projection.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kSGUniformMVMatrix], modelView.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kSGUniformMVPMatrix], mvp.mat, 1);
    if (m_bUsesTime) {
        const SGGLFrameInfo& frame = sgGLFrameInfo();
        // Seconds counted in frames, not read from a clock: 120 frames at 1/60 give t = 2, so
        // SG_Time becomes (0.2, 2, 4, 8).
        float t = static_cast<float>(frame.totalFrames * frame.animationInterval);
        setUniformLocationWith4f(m_uUniforms[kSGUniformTime], t / 10, t, t * 2, t * 4);
        setUniformLocationWith4f(m_uUniforms[kSGUniformSinTime], t / 8, t / 4, t / 2, std::sin(t));
        setUniformLocationWith4f(m_uUniforms[kSGUniformCosTime], t / 8, t / 4, t / 2, std::cos(t));
    }
    // Checked here, though the setter would skip -1 anyway, so that programs without this uniform
    // do not use up values of the rand() sequence. The others get four new numbers on each call.
    if (m_uUniforms[kSGUniformRandom01] != -1) {
        float x = static_cast<float>(rand()) / 2147483648.0f;
        float y = static_cast<float>(rand()) / 2147483648.0f;
        float z = static_cast<float>(rand()) / 2147483648.0f;
        float w = static_cast<float>(rand()) / 2147483648.0f;
        setUniformLocationWith4f(m_uUniforms[kSGUniformRandom01], x, y, z, w);
    }
}

} // namespace sg
