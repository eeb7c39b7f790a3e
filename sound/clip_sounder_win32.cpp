#include "sound/clip_sounder_win32.h"

#include "sound/builtin_clips_win32.h"
#include "sound/clip_player_win32.h"

namespace sound {

// The built-in clips live as long as the process, so they are played where they lie.
void Win32ClipSounder::playLowLimit() {
    playClip(lowLimitClip(), ClipBytes::InPlace);
}

void Win32ClipSounder::playHighLimit() {
    playClip(highLimitClip(), ClipBytes::InPlace);
}

void Win32ClipSounder::stopAll() {
    stopAllClips(false);
}

}  // namespace sound
