// Plays the events of a bank through the game's sound runtime, for a listen:
//
//   audio-player [--folder FOLDER] [--seconds S] [EVENT_PATH ...]
//
// FOLDER holds "Master Bank.bank" and its strings bank (default: the
// Resources folder beside the game). Without event paths every event of the
// bank plays, one after the other; each plays for its sound's length, a
// looping one for S seconds (default 3).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/audio/QZAudioSystem.h"
#include "app/audio/soundrt/SoundBank.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/files/SGFileUtils.h"
#include "engine/files/SGPlatformFolders.h"

int main(int argc, char** argv)
{
    std::string folder;
    double loopSeconds = 3.0;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
            folder = argv[++i];
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            loopSeconds = std::atof(argv[++i]);
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: audio-player [--folder FOLDER] [--seconds S] [EVENT ...]\n");
            return 2;
        } else {
            paths.push_back(argv[i]);
        }
    }
    if (folder.empty()) {
        // The game's Resources, beside pibo in the build's app folder.
        std::string tools = sg::sgpResourceFolder();
        folder = tools.substr(0, tools.rfind("/tools/")) + "/app/Resources";
    }
    sg::SGFileUtils::sharedFileUtils()->setSearchPaths({folder});
    quenza::QZAudioSystem audio;
    if (paths.empty()) {
        soundrt::BankContents contents;
        if (soundrt::readBankFile(folder + "/Master Bank.bank", contents) != SOUNDRT_OK) {
            std::fprintf(stderr, "audio-player: no bank in %s\n", folder.c_str());
            return 1;
        }
        for (const soundrt::BankEvent& event : contents.events) {
            paths.push_back(event.path.substr(event.path.find(':') + 1));
        }
    }
    int played = 0;
    for (const std::string& path : paths) {
        quenza::QZAudioEventInstance* instance = audio.createEventInstance(path, true, true);
        if (instance == nullptr) {
            std::printf("%-28s unknown\n", path.c_str());
            continue;
        }
        std::printf("%-28s playing\n", path.c_str());
        std::fflush(stdout);
        const Uint32 begin = SDL_GetTicks();
        while (instance->isPlaying() &&
               SDL_GetTicks() - begin < static_cast<Uint32>(loopSeconds * 1000)) {
            audio.update();
            SDL_Delay(10);
        }
        instance->stop(false);
        sg::SGPoolManager::sharedPoolManager()->pop();
        ++played;
    }
    return played == static_cast<int>(paths.size()) ? 0 : 1;
}
