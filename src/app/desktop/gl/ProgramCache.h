#pragma once
// Linked shader programs kept on disk between runs (program binaries), so that a software
// renderer does not compile every program again at each start. A file is named after the
// program and a hash of the driver's identity and the program's sources, so a changed shader or
// driver simply misses; a file the driver refuses or that fails its checks is logged, removed
// and the program compiled again.
#include <string>
#include <string_view>

#include "app/desktop/gl/Gl.h"

namespace vx::desktop {

class ProgramCache {
public:
    // The one the shaders use.
    static ProgramCache& Shared();
    // $XDG_CACHE_HOME/vexhold/shaders, else ~/.cache/vexhold/shaders; empty when neither is known.
    static std::string DefaultFolder();

    // Starts using `folder` with the driver of the current GL context; an empty folder, or a
    // driver without program binaries, leaves the cache off.
    void Open(const std::string& folder);
    void Close();
    bool enabled() const { return enabled_; }
    const std::string& folder() const { return folder_; }

    // A program linked from the kept binary of these sources, or 0 (none kept, or refused).
    GLuint Load(std::string_view name, std::string_view vertex, std::string_view fragment);
    // Keeps the binary of `program`, just linked from these sources (built with
    // PrepareForStore before linking).
    void Store(std::string_view name, std::string_view vertex, std::string_view fragment, GLuint program);
    // Asks the driver to keep the binary retrievable; call before linking.
    void PrepareForStore(GLuint program) const;

    int hits() const { return hits_; }
    int misses() const { return misses_; }
    int rejected() const { return rejected_; }
    std::string PathFor(std::string_view name, std::string_view vertex, std::string_view fragment) const;

private:
    uint64_t Key(std::string_view vertex, std::string_view fragment) const;
    void Reject(const std::string& path, std::string_view name, const std::string& why);

    bool enabled_ = false;
    std::string folder_;
    std::string driver_;
    int hits_ = 0, misses_ = 0, rejected_ = 0;
};

}  // namespace vx::desktop
