#include "sound/clip_player_win32.h"

#include <windows.h>
// mmsystem.h needs the types of windows.h and is not pulled in by it under WIN32_LEAN_AND_MEAN.
#include <mmsystem.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/handles_win32.h"
#include "platform/program_win32.h"
#include "sound/clip_check.h"

namespace sound {
namespace {

using platform::UniqueHandle;

// While something sounds, the sound thread sleeps on its event; every stream signals it when its
// block has played, and the player for every order. The timeout only guards against a driver that
// forgets to signal; with nothing sounding there is none.
constexpr DWORD kWakeUpMilliseconds = 100;

// How long a closing stream waits, in all, for a reset device to hand its block back: a driver that
// never does must not hold up the program's end for longer.
constexpr int kReturnChecks = 200;
constexpr DWORD kReturnCheckMilliseconds = 10;

// The format block as the device reads it: a WAVEFORMATEX and, for formats other than plain PCM,
// the cbSize extra bytes it announces. A short or truncated block is padded with zeros, so the
// device never reads past the copy; a block that makes no sense is then refused by the device.
std::vector<char> deviceFormat(std::string_view block) {
    std::vector<char> format(block.begin(), block.end());
    if (format.size() < sizeof(WAVEFORMATEX)) format.resize(sizeof(WAVEFORMATEX), 0);
    WAVEFORMATEX header;
    std::memcpy(&header, format.data(), sizeof header);
    if (header.wFormatTag == WAVE_FORMAT_PCM) return format;
    const std::size_t announced = sizeof(WAVEFORMATEX) + header.cbSize;
    if (format.size() < announced) format.resize(announced, 0);
    return format;
}

// One output stream on the default device, playing one block: all the samples of a playback. Each
// built-in clip fits in one block, so the device holds everything from the start and can never run
// dry on a busy machine, and a stop takes it all back at once. Closing the stream silences it, takes
// the block back from the device and unprepares it, then closes the device handle.
class WaveOutStream {
public:
    // Null when there is no device or the device refuses the format.
    static std::unique_ptr<WaveOutStream> open(const std::vector<char>& format, HANDLE wakeUp) {
        HWAVEOUT device = nullptr;
        const MMRESULT opened =
            waveOutOpen(&device, WAVE_MAPPER, reinterpret_cast<const WAVEFORMATEX*>(format.data()),
                        reinterpret_cast<DWORD_PTR>(wakeUp), 0, CALLBACK_EVENT);
        if (opened != MMSYSERR_NOERROR) return nullptr;
        return std::unique_ptr<WaveOutStream>(new WaveOutStream(device));
    }

    WaveOutStream(const WaveOutStream&) = delete;
    WaveOutStream& operator=(const WaveOutStream&) = delete;

    ~WaveOutStream() {
        silence();
        if (queued_) {
            // A reset marks the block done, but a driver may do so on its own thread a little later.
            for (int i = 0; i < kReturnChecks && !finished(); ++i) Sleep(kReturnCheckMilliseconds);
            waveOutUnprepareHeader(device_, &header_, sizeof header_);
        }
        waveOutClose(device_);
    }

    // Falls silent at once: the device drops what it holds and marks the block done.
    void silence() { waveOutReset(device_); }

    // The device has played the block to its end, or given it back after a reset.
    bool finished() const { return (header_.dwFlags & WHDR_DONE) != 0; }

    // Hands the block to the device, which starts playing it; false when the device refuses it.
    bool write(std::string_view samples) {
        // The device only reads the block, so bytes played in place may be read-only resources.
        header_.lpData = const_cast<char*>(samples.data());
        header_.dwBufferLength = static_cast<DWORD>(samples.size());
        if (waveOutPrepareHeader(device_, &header_, sizeof header_) != MMSYSERR_NOERROR) return false;
        if (waveOutWrite(device_, &header_, sizeof header_) != MMSYSERR_NOERROR) {
            waveOutUnprepareHeader(device_, &header_, sizeof header_);
            return false;
        }
        queued_ = true;
        return true;
    }

    bool written() const { return queued_; }

private:
    explicit WaveOutStream(HWAVEOUT device) : device_(device) {}

    HWAVEOUT device_;
    WAVEHDR header_{};
    bool queued_ = false;
};

// One sounding of one clip from its beginning. Made on the caller's thread; from then on the sound
// thread owns it: it opens the stream, watches it, and closes it.
class Playback {
public:
    Playback(const PlayableClip& clip, ClipBytes bytes)
        : format_(deviceFormat(clip.format)),
          copy_(bytes == ClipBytes::Copy ? std::string(clip.samples) : std::string()),
          samples_(bytes == ClipBytes::Copy ? std::string_view(copy_) : clip.samples) {}

    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Stamped when it is handed over: the count of stops requested until then.
    void markRequested(std::uint64_t stopsBefore) { stopsBefore_ = stopsBefore; }
    bool stoppedBy(std::uint64_t stops) const { return stops > stopsBefore_; }

    bool openStream(HANDLE wakeUp) {
        stream_ = WaveOutStream::open(format_, wakeUp);
        return stream_ != nullptr;
    }

    // Starts the sound the first time; false when the device refuses the samples.
    bool play() { return stream_->written() || stream_->write(samples_); }

    void silence() { stream_->silence(); }
    bool finished() const { return stream_->finished(); }

private:
    std::vector<char> format_;
    std::string copy_;  // empty when played in place
    std::string_view samples_;
    std::uint64_t stopsBefore_ = 0;
    // Declared after the samples: it is closed before the bytes it plays go away.
    std::unique_ptr<WaveOutStream> stream_;
};

// What the callers and the sound thread share, guarded by one lock: the playbacks handed over and
// not yet opened, how many stops were requested, and how many playbacks are active.
class Orders {
public:
    // False, and the playback is dropped unheard, when as many are active as the player allows.
    bool handOver(std::unique_ptr<Playback> playback) {
        std::lock_guard<std::mutex> guard(lock_);
        if (active_ >= kMostActivePlaybacks) return false;
        playback->markRequested(stops_);
        requested_.push_back(std::move(playback));
        ++active_;
        return true;
    }

    // Every playback handed over until now is stopped, whether its stream is open yet or not.
    void stopAll() {
        std::lock_guard<std::mutex> guard(lock_);
        ++stops_;
    }

    std::uint64_t stops() {
        std::lock_guard<std::mutex> guard(lock_);
        return stops_;
    }

    // The oldest playback handed over and not yet taken, or null.
    std::unique_ptr<Playback> takeRequested() {
        std::lock_guard<std::mutex> guard(lock_);
        if (requested_.empty()) return nullptr;
        std::unique_ptr<Playback> oldest = std::move(requested_.front());
        requested_.pop_front();
        return oldest;
    }

    // Called once the playback has released everything it held.
    void ended() {
        std::lock_guard<std::mutex> guard(lock_);
        --active_;
    }

    std::size_t active() {
        std::lock_guard<std::mutex> guard(lock_);
        return active_;
    }

private:
    std::mutex lock_;
    std::deque<std::unique_ptr<Playback>> requested_;
    std::uint64_t stops_ = 0;
    std::size_t active_ = 0;
};

// The one thread that opens, watches and closes every stream, so that waveOut is only ever called
// there. Every stream signals the thread's one event when its block has played, and the callers
// signal it for every order; with nothing sounding it waits on the event alone. Destroying it stops every
// playback and joins the thread.
class SoundThread {
public:
    // Null when the event or the thread cannot be had: one more silent sound failure.
    static std::unique_ptr<SoundThread> start(Orders& orders) {
        UniqueHandle wakeUp(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        if (!wakeUp) return nullptr;
        std::unique_ptr<SoundThread> sound(new SoundThread(orders, std::move(wakeUp)));
        try {
            sound->thread_ = std::thread(&SoundThread::run, sound.get());
        } catch (const std::system_error&) {
            return nullptr;
        }
        return sound;
    }

    SoundThread(const SoundThread&) = delete;
    SoundThread& operator=(const SoundThread&) = delete;

    ~SoundThread() {
        if (!thread_.joinable()) return;
        // The stop is counted before the end is announced, so a thread that sees the end also sees
        // that everything handed over until now is stopped, and leaves nothing open behind it.
        orders_.stopAll();
        ending_ = true;
        wakeUp();
        thread_.join();
    }

    void wakeUp() { SetEvent(wakeUp_.get()); }

private:
    SoundThread(Orders& orders, UniqueHandle wakeUp) : orders_(orders), wakeUp_(std::move(wakeUp)) {}

    void run() {
        for (;;) {
            const bool ending = ending_;
            const std::uint64_t stops = orders_.stops();
            silenceStopped(stops);
            // One stream at a time: a stop that comes while the device opens is seen before it plays.
            if (openNextRequested(stops)) continue;
            playOrRelease();
            if (ending) return;
            WaitForSingleObject(wakeUp_.get(), sounding_.empty() ? INFINITE : kWakeUpMilliseconds);
        }
    }

    // All stopped streams are silenced first, then closed: closing one waits for its device to hand
    // the block back, and the others stopped with it must not sound on meanwhile.
    void silenceStopped(std::uint64_t stops) {
        std::vector<std::unique_ptr<Playback>> stopped;
        for (auto at = sounding_.begin(); at != sounding_.end();) {
            if (!(*at)->stoppedBy(stops)) {
                ++at;
                continue;
            }
            (*at)->silence();
            stopped.push_back(std::move(*at));
            at = sounding_.erase(at);
        }
        for (std::unique_ptr<Playback>& playback : stopped) release(std::move(playback));
    }

    // False when nothing was waiting to be opened.
    bool openNextRequested(std::uint64_t stops) {
        std::unique_ptr<Playback> next = orders_.takeRequested();
        if (!next) return false;
        if (!next->stoppedBy(stops) && next->openStream(wakeUp_.get()))
            sounding_.push_back(std::move(next));
        else
            release(std::move(next));  // stopped before it sounded, no device, or a refused format
        return true;
    }

    // Starts the streams just opened, and releases those that have played to their end or whose
    // device refused the samples (it has gone away).
    void playOrRelease() {
        for (auto at = sounding_.begin(); at != sounding_.end();) {
            if ((*at)->play() && !(*at)->finished()) {
                ++at;
                continue;
            }
            std::unique_ptr<Playback> ended = std::move(*at);
            at = sounding_.erase(at);
            release(std::move(ended));
        }
    }

    // Closes the stream and frees the samples before the playback stops counting as active.
    void release(std::unique_ptr<Playback> playback) {
        playback.reset();
        orders_.ended();
    }

    Orders& orders_;
    UniqueHandle wakeUp_;
    std::list<std::unique_ptr<Playback>> sounding_;  // only the sound thread touches it
    std::atomic<bool> ending_{false};
    std::thread thread_;
};

class Player {
public:
    // Never destroyed: a process that ends without stopping its clips may still have its sound
    // thread running while static objects are torn down, and it must find the player intact.
    static Player& instance() {
        static Player* const player = new Player;
        return *player;
    }

    bool play(std::string_view clip, ClipBytes bytes) {
        const std::optional<PlayableClip> playable = checkPlayableClip(clip);
        if (!playable) return false;
        auto playback = std::make_unique<Playback>(*playable, bytes);
        std::lock_guard<std::mutex> guard(lifecycle_);
        if (!sound_) sound_ = SoundThread::start(orders_);
        if (!sound_) return true;  // silence, and the copy goes with the playback
        if (orders_.handOver(std::move(playback))) sound_->wakeUp();
        return true;
    }

    void stopAll(bool wait) {
        std::lock_guard<std::mutex> guard(lifecycle_);
        if (!sound_) return;
        if (wait) {
            sound_.reset();
            return;
        }
        orders_.stopAll();
        sound_->wakeUp();
    }

    std::size_t activeCount() { return orders_.active(); }

private:
    Orders orders_;
    // Starting and ending the sound thread; held while a playback is handed over, so that none can
    // slip in while the thread is ending and be left behind with nobody to sound or release it.
    std::mutex lifecycle_;
    std::unique_ptr<SoundThread> sound_;
};

}  // namespace

bool playClip(std::string_view clip, ClipBytes bytes) {
    return Player::instance().play(clip, bytes);
}

void stopAllClips(bool wait) {
    Player::instance().stopAll(wait);
}

std::size_t activeClipPlaybacks() {
    return Player::instance().activeCount();
}

void installClipPlayerEndHook() {
    platform::program::addEndHook([] { stopAllClips(true); });
}

}  // namespace sound
