#include "analyser/shell/playback.h"

#include "analyser/model/windows.h"
#include "platform/sound.h"

#include <string>

#include "analyser/model/log.h"

void mediaplayerClick(plat::MediaButton button)
{
    if (button == plat::MediaButton::Play) {
        const std::string name = fsound->tsound->text();
        std::string why;
        if (!plat::playsound(name.c_str(), &why))
            logprintf("Cannot play %s: %s", name.c_str(), why.c_str());
    } else if (button == plat::MediaButton::Stop) {
        plat::playsound(nullptr);
    }
}
