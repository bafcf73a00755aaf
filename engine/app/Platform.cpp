/*
 * Copies the per-user path that SDL allocates into a filesystem path and frees SDL's string before
 * returning.
 */
#include "engine/app/Platform.h"

#include <SDL.h>

namespace engine {

std::filesystem::path Platform::UserDataFolder(const std::string& organisation,
                                               const std::string& application) {
    char* pref = SDL_GetPrefPath(organisation.c_str(), application.c_str());
    if (!pref) return {};
    std::filesystem::path folder = pref;
    SDL_free(pref);
    return folder;
}

}  // namespace engine
