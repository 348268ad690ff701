#include "analyser/shell/playback.h"

#include "analyser/model/windows.h"
#include "platform/sound.h"

void mediaplayerClick(plat::MediaButton button)
{
    if (button == plat::MediaButton::Play)
        plat::playsound(fsound->tsound->text().c_str());
    else if (button == plat::MediaButton::Stop)
        plat::playsound(nullptr);
}
