#include <windows.h>

#include "info/info_windows_win32.h"
#include "platform/program_win32.h"
#include "platform/wine_win32.h"
#include "quote/fetch_win32.h"
#include "quote/quote_record.h"
#include "sound/alarm_step.h"
#include "sound/clip_player_win32.h"
#include "sound/clip_sounder_win32.h"
#include "ticker/ticker_window_win32.h"
#include "ticker/watch_cycle.h"

namespace {

using namespace ticker;
namespace program = platform::program;

// Without a window system to show it on, the ticker cannot run; say so through the exit code
// rather than wait for a window that never comes.
constexpr int kNoWindowSystem = 1;

// The long-running test build watches with a shorter period (ticker_fast_refresh).
#ifdef TICKER_REFRESH_PERIOD_MS
constexpr int kWatchPeriodMs = TICKER_REFRESH_PERIOD_MS;
#else
constexpr int kWatchPeriodMs = kRefreshPeriodMs;
#endif

std::optional<quote::DisplayValues> fetchDisplayValues(const std::string& code) {
    return quote::deriveDisplayValues(quote::extractQuoteFields(quote::fetchQuoteText(code)));
}

// The watch cycle's alarm step, answered by the alarm sounds.
class ClipAlarm final : public AlarmStep {
public:
    void run(const AlarmInputs& in) override {
        sound::runAlarmStep(in.alarmOn, in.lowerLimit, in.upperLimit, in.price, sounder_);
    }

private:
    sound::Win32ClipSounder sounder_;
};

// Binds the ticker window's events to the program's behaviour.
class TickerProgram final : public TickerEvents {
public:
    TickerProgram() : cycle_(window_, fetchDisplayValues, alarm_, kWatchPeriodMs) { window_.setEvents(this); }

    bool open() { return window_.open(); }

    void onCodeBoxPressed() override { cycle_.onCodeBoxPressed(); }
    void onLowerBoxPressed() override { cycle_.onLowerBoxPressed(); }
    void onUpperBoxPressed() override { cycle_.onUpperBoxPressed(); }
    void onStartClicked() override { cycle_.onStart(); }
    void onTimerTick() override { cycle_.onTick(); }
    void onDoubleClick() override { cycle_.onDoubleClick(); }
    void onRightButtonPressed() override { info::openHelpWindow(); }

private:
    TickerWindow window_;
    ClipAlarm alarm_;
    WatchCycle cycle_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Whether the workarounds for Wine's faults apply is settled once, before any window exists.
    platform::runningUnderWine();
    if (!program::createOwnerWindow()) return kNoWindowSystem;
    sound::installClipPlayerEndHook();
    quote::installQuoteFetchEndHook();
    // Lives until the process ends, past the window itself: a refresh interrupted by the window's
    // closing still returns through it.
    static TickerProgram ticker;
    if (!ticker.open()) return kNoWindowSystem;
    // Both ends of the program take the same road out: the end hooks, then the process ends,
    // with no static objects torn down behind the audio system's back.
    program::endNow(program::runEventLoop());
}
