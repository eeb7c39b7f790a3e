// The alarm decisions at the end of a refresh, from what the window showed.
#include <gtest/gtest.h>

#include <string>

#include "sound/alarm_step.h"

namespace {

// Records what was sounded, in order: "low", "high", "stop".
class RecordingSounder : public sound::ClipSounder {
public:
    // The sounder calls in the order they were made, separated by single spaces.
    std::string calls;
    void playLowLimit() override { add("low"); }
    void playHighLimit() override { add("high"); }
    void stopAll() override { add("stop"); }

private:
    // A separator goes only between calls, so two calls read "low high" and no call reads as an
    // empty string.
    void add(const char* call) { calls += calls.empty() ? call : std::string(" ") + call; }
};

const char* const kLowerPrompt = "\xCF\xC2 \xCF\xDE";  // 下 限, the box's text before any typing
const char* const kUpperPrompt = "\xC9\xCF \xCF\xDE";  // 上 限

// Per these cases, "low" sounds when the price is at most 1e-7 above the lower limit, and "high"
// when it is at most 1e-7 below the upper limit. Both can sound together, low first. An unchecked
// box gives a single "stop" whatever the price and the limits are.
TEST(AlarmStep, SoundsTheLimitsThatThePriceReaches) {
    struct Case {
        const char* name;
        bool checked;
        std::string lower, upper;
        double price;
        const char* expected;
    } cases[] = {
        {"between the limits", true, "10", "20", 15, ""},
        {"at the lower limit", true, "10", "20", 10, "low"},
        {"above the lower limit within 1e-7", true, "10", "20", 10 + 0.9e-7, "low"},
        {"above the lower limit beyond 1e-7", true, "10", "20", 10 + 2e-7, ""},
        {"below the lower limit", true, "10", "20", 3, "low"},
        {"at the upper limit", true, "10", "20", 20, "high"},
        {"below the upper limit within 1e-7", true, "10", "20", 20 - 0.9e-7, "high"},
        {"below the upper limit beyond 1e-7", true, "10", "20", 20 - 2e-7, ""},
        {"above the upper limit", true, "10", "20", 30, "high"},
        {"crossed limits: both, low first", true, "11", "9", 10, "low high"},
        {"untouched limit boxes count as 0", true, kLowerPrompt, kUpperPrompt, 12.5, "high"},
        {"full-width limits", true, "\xA3\xB1\xA3\xB0", "\xA3\xB2\xA3\xB0", 10, "low"},  // １０, ２０
        {"unchecked, price beyond both limits", false, "11", "9", 10, "stop"},
        {"unchecked, price between the limits", false, "10", "20", 15, "stop"},
    };
    for (const Case& c : cases) {
        RecordingSounder sounder;
        // The limits are passed as the boxes' raw text, so any reading of numbers happens inside
        // runAlarmStep.
        sound::runAlarmStep(c.checked, c.lower, c.upper, c.price, sounder);
        EXPECT_EQ(sounder.calls, c.expected) << c.name;
    }
}

}  // namespace
