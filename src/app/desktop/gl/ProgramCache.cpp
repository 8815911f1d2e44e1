/*
 * Keeps linked GL programs on disk as driver binaries, so that a later run can skip compiling
 * them. Open needs a current GL context and turns the cache on only if the driver offers binary
 * formats and the folder exists. Load returns a ready program or 0, in which case the caller has
 * to build it: PrepareForStore before linking, Store after. Both sides find the file through
 * PathFor, whose hash covers the driver strings and both sources, and a file that fails a check is
 * deleted.
 */
#include "app/desktop/gl/ProgramCache.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

#include "engine/Log.h"

namespace vx::desktop {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'V', 'X', 'P', 'R', 'O', 'G', '1', '\n'};
// Far above any program of ours; a larger size field is a damaged file.
constexpr uint32_t kMaxBinary = 64u << 20;

// Written to disk as it lies in memory, 8 + 8 + 4 + 4 + 8 = 32 bytes without padding, followed by
// the binary. Changing a field changes the file format.
struct Header {
    char magic[8];
    uint64_t key;
    uint32_t format;
    uint32_t size;
    uint64_t checksum;
};

// 64-bit FNV-1a. The result can be passed back in as h, which is how Key hashes several pieces as
// one.
uint64_t Fnv(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
constexpr uint64_t kFnvStart = 14695981039346656037ull;

std::string GlString(GLenum which) {
    const auto* s = reinterpret_cast<const char*>(glGetString(which));
    return s ? s : "";
}

void DrainGlErrors() {
    // Bounded, because a context that reports an error at every call would otherwise hang the
    // loop.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

ProgramCache& ProgramCache::Shared() {
    static ProgramCache cache;
    return cache;
}

std::string ProgramCache::DefaultFolder() {
    // A relative XDG_CACHE_HOME is ignored, as if unset. With no usable HOME either, the empty
    // result makes Open leave the cache off.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/vexhold/shaders";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/vexhold/shaders";
    return {};
}

void ProgramCache::Open(const std::string& folder) {
    Close();
    if (folder.empty()) return;
    const bool binaries = epoxy_is_desktop_gl() ? epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary")
                                                : epoxy_gl_version() >= 30;
    GLint formats = 0;
    // Without binary support the query is skipped and formats stays 0, which ends in the same
    // "off" branch.
    if (binaries) glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    DrainGlErrors();
    if (formats <= 0) {
        Log::Info("shader cache: off, the driver keeps no program binaries");
        return;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Tests the folder itself, since create_directories also returns false when it already exists.
    if (!fs::is_directory(folder, ec)) {
        Log::Warning("shader cache: off, cannot make the folder {}", folder);
        return;
    }
    folder_ = folder;
    // Part of each key, so after a driver update the old files are simply not found.
    driver_ = GlString(GL_VENDOR) + '\n' + GlString(GL_RENDERER) + '\n' + GlString(GL_VERSION) + '\n' +
              GlString(GL_SHADING_LANGUAGE_VERSION);
    enabled_ = true;
}

void ProgramCache::Close() {
    enabled_ = false;
    folder_.clear();
    driver_.clear();
    // Open begins with Close, so the counters also restart at each Open.
    hits_ = misses_ = rejected_ = 0;
}

uint64_t ProgramCache::Key(std::string_view vertex, std::string_view fragment) const {
    uint64_t h = Fnv(kFnvStart, driver_.data(), driver_.size());
    // The zero byte separates the pieces: without it, sources "ab" + "c" and "a" + "bc" would give
    // the same key.
    h = Fnv(h, "\0", 1);
    h = Fnv(h, vertex.data(), vertex.size());
    h = Fnv(h, "\0", 1);
    return Fnv(h, fragment.data(), fragment.size());
}

std::string ProgramCache::PathFor(std::string_view name, std::string_view vertex, std::string_view fragment) const {
    // 16 hex digits and the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Key(vertex, fragment)));
    return folder_ + "/" + std::string(name) + "-" + hex + ".bin";
}

// Deletes the file, so the next Load counts a plain miss and Store can write a fresh one.
void ProgramCache::Reject(const std::string& path, std::string_view name, const std::string& why) {
    ++rejected_;
    Log::Warning("shader cache: {} {}; compiling {} again", path, why, name);
    std::error_code ec;
    fs::remove(path, ec);
}

GLuint ProgramCache::Load(std::string_view name, std::string_view vertex, std::string_view fragment) {
    if (!enabled_) return 0;
    const std::string path = PathFor(name, vertex, fragment);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // An absent file is the normal first run: a miss, without a warning.
        ++misses_;
        return 0;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Header h{};
    if (bytes.size() < sizeof h) {
        Reject(path, name, "is cut short");
        return 0;
    }
    std::memcpy(&h, bytes.data(), sizeof h);
    const size_t payload = bytes.size() - sizeof h;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        Reject(path, name, "is not a program binary of ours");
        return 0;
    }
    // The key is also in the file name, so this catches a file that was renamed or copied.
    if (h.key != Key(vertex, fragment)) {
        Reject(path, name, "belongs to other sources or another driver");
        return 0;
    }
    // The size must match what follows the header exactly: a file of 1032 bytes has to say 1000.
    if (h.size > kMaxBinary || h.size != payload) {
        Reject(path, name, "has the wrong length");
        return 0;
    }
    const char* data = bytes.data() + sizeof h;
    if (h.checksum != Fnv(kFnvStart, data, payload)) {
        Reject(path, name, "is damaged (checksum)");
        return 0;
    }
    // Clears older errors, so that the check after glProgramBinary speaks of this program only.
    DrainGlErrors();
    const GLuint program = glCreateProgram();
    glProgramBinary(program, GLenum(h.format), data, GLsizei(h.size));
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    const bool glError = glGetError() != GL_NO_ERROR;
    DrainGlErrors();
    if (!ok || glError) {
        glDeleteProgram(program);
        Reject(path, name, "was refused by the driver");
        return 0;
    }
    ++hits_;
    return program;
}

void ProgramCache::PrepareForStore(GLuint program) const {
    // The hint takes effect at linking, so this has to be called before glLinkProgram.
    if (enabled_) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void ProgramCache::Store(std::string_view name, std::string_view vertex, std::string_view fragment, GLuint program) {
    if (!enabled_) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || uint32_t(length) > kMaxBinary) {
        DrainGlErrors();
        return;
    }
    std::vector<char> binary(static_cast<size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (glGetError() != GL_NO_ERROR || written <= 0) {
        DrainGlErrors();
        return;
    }
    // The driver may write less than it announced; size and checksum must cover only the real
    // bytes.
    binary.resize(size_t(written));
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = Key(vertex, fragment);
    h.format = uint32_t(format);
    h.size = uint32_t(binary.size());
    h.checksum = Fnv(kFnvStart, binary.data(), binary.size());
    // Written beside and renamed into place, so that a reader (another copy of the game) never
    // sees half a file.
    const std::string path = PathFor(name, vertex, fragment);
    // The process id keeps two running copies from writing the same temporary file.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(binary.data(), std::streamsize(binary.size()));
        if (!out) {
            std::error_code ec;
            fs::remove(temporary, ec);
            Log::Warning("shader cache: cannot write {}", temporary);
            return;
        }
    }
    std::error_code ec;
    // Both names are in one folder, so the rename replaces an existing file in a single step.
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        Log::Warning("shader cache: cannot write {}", path);
    }
}

}  // namespace vx::desktop
