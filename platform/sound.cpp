#include "platform/sound.h"

#include <SDL.h>

namespace plat {

namespace {

SDL_AudioDeviceID device = 0;

bool audioready()
{
    static bool ready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return ready;
}

void stopdevice()
{
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        device = 0;
    }
}

}  // namespace

void playsound(const char* name)
{
    if (!audioready())
        return;
    if (name == nullptr) {
        stopdevice();
        return;
    }
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (name[0] == '\0' || SDL_LoadWAV(name, &spec, &buffer, &length) == nullptr)
        return;
    stopdevice();
    // The device takes the file's own format, so the output receives the file's samples as they are.
    device = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
    if (device != 0) {
        SDL_QueueAudio(device, buffer, length);
        SDL_PauseAudioDevice(device, 0);
    }
    SDL_FreeWAV(buffer);
}

bool soundplaying()
{
    return device != 0 && SDL_GetQueuedAudioSize(device) > 0;
}

}  // namespace plat
