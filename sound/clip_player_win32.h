#pragma once
// The clip player: sounds RIFF/WAVE clips on the default audio output from one sound thread of its
// own, so that the window thread only checks the bytes and hands the playback over. Several
// playbacks may sound at once; the audio system mixes them. Sound failures are silent: no message,
// no error code, no log.

#include <cstddef>
#include <string_view>

namespace sound {

// Where a playback reads its samples from.
enum class ClipBytes {
    // A copy made by playClip: the caller's buffer may go as soon as playClip returns.
    Copy,
    // The caller's bytes, where they lie. They must stay valid and unchanged until every playback of
    // them has ended, and a playback ends on the sound thread's time (or when stopAllClips(true) has
    // returned): only bytes that live as long as the process are safe, such as the built-in clips.
    InPlace,
};

// How many playbacks may be active at once. Each holds a stream of the audio system until its clip
// has played, so a caller that starts clips faster than they end (a refresh period shorter than a
// clip, or a machine too busy to keep up) must not make them pile up. A clip every 3 s has at most
// two copies of each clip sounding. Seen under Wine 8 on a busy machine with a short period: 64
// streams open at once, after which winmm's one serving thread (it waits on an event per stream with
// MsgWaitForMultipleObjects, which takes at most 63) served none of them, the next waveOutOpen never
// returned, and the program's end waited for it for ever.
inline constexpr std::size_t kMostActivePlaybacks = 16;

// Starts one playback of the clip from its beginning and returns at once; it plays once. Playbacks
// already sounding go on. False only when the bytes are not a playable clip; with no audio device,
// a stream the device refuses, or as many playbacks active as allowed, the call still returns true
// and nothing is heard. Streams are opened in the order of the calls.
bool playClip(std::string_view clip, ClipBytes bytes = ClipBytes::Copy);

// Every playback started before the call falls silent at once, or never sounds if its stream was not
// open yet. With wait, returns only when every playback has ended and released what it held, and the
// sound thread has ended too; a later playClip starts it again.
void stopAllClips(bool wait);

// How many playbacks are active right now: handed over and not yet ended. That includes one whose
// stream the sound thread has still to open, or will find refused.
std::size_t activeClipPlaybacks();

// However the program ends, all sound stops and the sound thread is gone before the process exits.
void installClipPlayerEndHook();

}  // namespace sound
