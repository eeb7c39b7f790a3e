// How long playClip keeps the calling thread: the check of the clip and handing the playback over
// to the sound thread, which opens the stream on its own time. Then, with WINE_ALSA_SINK naming the
// file that Wine's audio output writes each stream to (tools/wine-run sets it up), what reached the
// device: the silence added to a whole playback, and how much still sounded after a stop. Prints
// figures only; run it on a machine with an audio device (or the Wine file sink) so that the sound
// thread has streams to open.
#include <windows.h>
// mmsystem.h needs the types of windows.h and is not pulled in by it under WIN32_LEAN_AND_MEAN.
#include <mmsystem.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "sound/builtin_clips_win32.h"
#include "sound/clip_check.h"
#include "sound/clip_player_win32.h"

namespace {

constexpr int kCalls = 25;
constexpr int kPlaybacks = 10;

// Long enough for the sound thread to have opened a stream and started it.
constexpr DWORD kUntilSoundingMilliseconds = 50;

using Clock = std::chrono::steady_clock;
using sound::ClipBytes;

double microsecondsOf(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

void report(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-48s median %8.0f us   max %8.0f us   (%zu calls)\n", what, times[times.size() / 2],
                times.back(), times.size());
}

// Stops what sounds and waits until every playback has released its stream; the sound thread stays,
// as it does in the program between refreshes.
void silenceAll() {
    sound::stopAllClips(false);
    while (sound::activeClipPlaybacks() > 0) Sleep(1);
}

double timeOneCall(std::string_view clip, ClipBytes bytes) {
    const Clock::time_point start = Clock::now();
    sound::playClip(clip, bytes);
    return microsecondsOf(Clock::now() - start);
}

// Each call with nothing else sounding, or with `alongside` already sounding; the sound thread runs.
std::vector<double> timePlayClip(std::string_view clip, ClipBytes bytes, std::string_view alongside = {}) {
    std::vector<double> times;
    for (int i = 0; i < kCalls; ++i) {
        if (!alongside.empty()) {
            sound::playClip(alongside, ClipBytes::InPlace);
            Sleep(kUntilSoundingMilliseconds);
        }
        times.push_back(timeOneCall(clip, bytes));
        silenceAll();
    }
    return times;
}

// CPU the whole process uses while the sound thread waits with nothing to sound.
double idleCpuMilliseconds(DWORD forMilliseconds) {
    auto cpuNow = [] {
        FILETIME created, exited, kernel, user;
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        auto ticks = [](FILETIME t) { return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime; };
        return double(ticks(kernel) + ticks(user)) / 10000;  // 100 ns ticks
    };
    const double before = cpuNow();
    Sleep(forMilliseconds);
    return cpuNow() - before;
}

// The first playClip of the program, or the first after stopAllClips(true), starts the sound thread.
std::vector<double> timeFirstPlayClip(std::string_view clip) {
    std::vector<double> times;
    for (int i = 0; i < kCalls; ++i) {
        sound::stopAllClips(true);
        times.push_back(timeOneCall(clip, ClipBytes::InPlace));
    }
    sound::stopAllClips(true);
    return times;
}

// The sink's file, reached through drive Z:, Wine's root of the Unix file system; empty without one.
std::string sinkPath() {
    const char* path = std::getenv("WINE_ALSA_SINK");
    return path ? std::string("Z:") + path : std::string();
}

// What the stream written last left in the sink: its samples, after the plain 44-byte header.
std::string recordedSamples(const std::string& sink) {
    std::ifstream file(sink, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return bytes.size() > 44 ? bytes.substr(44) : std::string();
}

std::size_t silentFrames(std::string_view samples) {
    std::size_t silent = 0;
    for (std::size_t at = 0; at + 4 <= samples.size(); at += 4) {
        std::uint32_t frame;
        std::memcpy(&frame, samples.data() + at, 4);
        silent += frame == 0;
    }
    return silent;
}

double bytesPerMillisecond(std::string_view clip) {
    const auto playable = sound::checkPlayableClip(clip);
    std::uint32_t perSecond = 0;
    std::memcpy(&perSecond, playable->format.data() + 8, 4);
    return perSecond / 1000.0;
}

void waitUntilEnded() {
    while (sound::activeClipPlaybacks() > 0) Sleep(1);
}

// Silence in what the device played beyond the clip's own, for whole playbacks one at a time: a
// player that let the device run dry would add it, and so does the audio system's own thread when
// it does not get the CPU in time.
std::vector<double> addedSilenceMilliseconds(std::string_view clip, const std::string& sink) {
    const std::size_t own = silentFrames(sound::checkPlayableClip(clip)->samples);
    std::vector<double> added;
    for (int i = 0; i < kPlaybacks; ++i) {
        sound::playClip(clip, ClipBytes::InPlace);
        waitUntilEnded();
        const std::size_t heard = silentFrames(recordedSamples(sink));
        added.push_back((double(heard) - double(own)) * 4 / bytesPerMillisecond(clip));
    }
    return added;
}

// What the device still played after stopAllClips(true) was called, with the clip well under way.
std::vector<double> soundedAfterStopMilliseconds(std::string_view clip, const std::string& sink) {
    std::vector<double> after;
    for (int i = 0; i < kPlaybacks; ++i) {
        std::remove(sink.c_str());  // not to read the last stream's file for this one's
        sound::playClip(clip, ClipBytes::InPlace);
        // Sounding, or given up on: a sink that never fills must not hang the bench.
        for (int wait = 0; wait < 10000 && recordedSamples(sink).size() < 4096; ++wait) Sleep(1);
        const std::size_t atStop = recordedSamples(sink).size();
        sound::stopAllClips(true);
        after.push_back((double(recordedSamples(sink).size()) - double(atStop)) / bytesPerMillisecond(clip));
    }
    return after;
}

void reportMilliseconds(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("%-48s median %8.1f ms   max %8.1f ms   (%zu playbacks)\n", what, values[values.size() / 2],
                values.back(), values.size());
}

}  // namespace

int main() {
    std::printf("audio devices: %u\n", waveOutGetNumDevs());
    const std::string_view low = sound::lowLimitClip();
    const std::string_view high = sound::highLimitClip();
    // The sound thread is started once, as in the program; its start is measured on its own below.
    sound::playClip(low, ClipBytes::InPlace);
    silenceAll();
    // The built-in clips as the program's sounder plays them: in place.
    report("playClip(low limit, 274 KB)", timePlayClip(low, ClipBytes::InPlace));
    report("playClip(high limit, 700 KB)", timePlayClip(high, ClipBytes::InPlace));
    report("playClip(high limit) while low sounds", timePlayClip(high, ClipBytes::InPlace, low));
    report("playClip(high limit) copying its samples", timePlayClip(high, ClipBytes::Copy));
    report("first playClip(high limit), starting the thread", timeFirstPlayClip(high));
    sound::playClip(low, ClipBytes::InPlace);
    silenceAll();
    std::printf("CPU of the process in 2 s, sound thread waiting    %8.1f ms\n", idleCpuMilliseconds(2000));
    sound::stopAllClips(true);
    const std::string sink = sinkPath();
    if (sink.empty()) return 0;
    reportMilliseconds("silence added to a whole playback (low limit)", addedSilenceMilliseconds(low, sink));
    reportMilliseconds("silence added to a whole playback (high limit)",
                       addedSilenceMilliseconds(high, sink));
    reportMilliseconds("sounded after stopAllClips(true) (high limit)",
                       soundedAfterStopMilliseconds(high, sink));
    return 0;
}
