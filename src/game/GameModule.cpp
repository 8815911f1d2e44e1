// The game's types register themselves from their own source files; this file keeps the
// game library non-empty before any of them exist.
namespace vx::game {
int ModuleAnchor() { return 0; }
}  // namespace vx::game
