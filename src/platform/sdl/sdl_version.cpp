// Placeholder until the desktop platform lands.
namespace korval {
int sdlPlatformPlaceholder() { return 0; }
}  // namespace korval
