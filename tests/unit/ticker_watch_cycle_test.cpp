/*
 * WatchCycle is run against a fake view whose log records each text, colour, visibility change,
 * timer setting, message, pump and sleep. Quotes come from a queue or a lambda, and the alarm step
 * is replaced by a recorder that writes to the same log, so the order of all steps can be checked
 * in one list. The tests cover how Start checks the input boxes, what presses and double-clicks
 * do, and the order of a refresh: numbers and colours first, then the price text, then the flash,
 * then the alarm. Handlers set in duringPumps run inside the flash's pumps, which is how
 * double-clicks, window closing and nested ticks in mid-flash are tested.
 */
#include "ticker/watch_cycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_ticker_view.h"
#include "quote/number_text.h"

namespace {

using ticker::Control;
using ticker::Prompt;
using Log = std::vector<std::string>;

// The quote goes through the real deriveDisplayValues with exactly four fields. A price of "0"
// therefore gives nullopt, the same as a failed fetch.
std::optional<quote::DisplayValues> quoteOf(const char* price, const char* reference) {
    return quote::deriveDisplayValues({"name", "10.00", reference, price});
}

// Runs are logged into the view's log so they interleave with the view's calls. The last inputs
// are kept so the test can see what the alarm was given.
struct RecordingAlarm : ticker::AlarmStep {
    explicit RecordingAlarm(Log& log) : log(log) {}
    void run(const ticker::AlarmInputs& inputs) override {
        log.push_back("alarm " + quote::formatG13(inputs.price));
        last = inputs;
    }
    Log& log;
    ticker::AlarmInputs last{};
};

class WatchCycleTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared: view, alarm, replies, then cycle. So
    // view.log exists before alarm binds to it, and the cycle is built last.
    WatchCycleTest()
        : alarm(view.log), cycle(view, [this](const std::string& code) { return nextQuote(code); }, alarm) {}

    // Each fetch is logged before a reply is taken. An empty queue gives nullopt, so a tick with
    // nothing queued acts as a failed fetch.
    std::optional<quote::DisplayValues> nextQuote(const std::string& code) {
        view.log.push_back("fetch " + code);
        if (replies.empty()) return std::nullopt;
        auto reply = replies.front();
        replies.pop_front();
        return reply;
    }

    // The log is cleared after Start, so each test sees only the steps that follow.
    void startWatching(const char* code = "sh000001") {
        view.setText(Control::CodeBox, code);
        view.setText(Control::LowerBox, "9");
        view.setText(Control::UpperBox, "11");
        cycle.onStart();
        view.log.clear();
    }

    fakes::FakeTickerView view;
    RecordingAlarm alarm;
    std::deque<std::optional<quote::DisplayValues>> replies;
    ticker::WatchCycle cycle;
};

// A flash has four steps. Each step sets the price colour, pumps and then sleeps 300, going white,
// red, white, red, and it ends on the quote's own colour. The log shows white as "ffffff", red as
// "ff", green as "ff00" and grey as "808080".
const Log kFlash = {"colour price ffffff", "pump", "sleep 300", "colour price ff", "pump", "sleep 300",
                    "colour price ffffff", "pump", "sleep 300", "colour price ff", "pump", "sleep 300"};

Log concat(std::initializer_list<Log> parts) {
    Log all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The code is checked first, then the lower limit, then the upper limit, and only the first
// problem is shown as a message. The code box's prompt counts as missing, but the limit prompts
// and non-numeric texts pass. Each case builds its own view and cycle, so the fixture's state is
// not used.
TEST_F(WatchCycleTest, StartChecksTheInputsInOrderAndShowsTheFirstProblem) {
    struct Case {
        const char* code;
        const char* lower;
        const char* upper;
        std::optional<Prompt> prompt;
    } cases[] = {
        {"股票代码", "9", "11", Prompt::MissingCode},
        {"", "", "", Prompt::MissingCode},
        {"sh000001", "", "", Prompt::MissingLower},
        {"sh000001", "9", "", Prompt::MissingUpper},
        {"sh000001", "下 限", "上 限", std::nullopt},  // the limits' initial texts pass
        {"x", "-", "abc", std::nullopt},                // only emptiness is checked
    };
    for (const auto& c : cases) {
        fakes::FakeTickerView fresh;
        RecordingAlarm noAlarm(fresh.log);
        ticker::WatchCycle start(fresh, [](const std::string&) { return std::nullopt; }, noAlarm);
        fresh.setText(Control::CodeBox, c.code);
        fresh.setText(Control::LowerBox, c.lower);
        fresh.setText(Control::UpperBox, c.upper);
        fresh.log.clear();
        start.onStart();
        SCOPED_TRACE(::testing::Message() << "code \"" << c.code << "\", lower \"" << c.lower << "\", upper \"" << c.upper << "\"");
        if (c.prompt) {
            EXPECT_EQ(fresh.log, Log{"message " + std::to_string(static_cast<int>(*c.prompt))});
        } else {
            // A clean start sets the timer to 3000, then hides the Start button and the three
            // inputs.
            EXPECT_EQ(fresh.log, (Log{"timer 3000", "hide start", "hide code", "hide lower", "hide upper"}));
        }
    }
}

// The fifth constructor argument replaces the default 3000 as the timer period.
TEST_F(WatchCycleTest, StartSetsThePeriodTheCycleWasMadeWith) {
    fakes::FakeTickerView fresh;
    RecordingAlarm noAlarm(fresh.log);
    ticker::WatchCycle quick(fresh, [](const std::string&) { return std::nullopt; }, noAlarm, 50);
    fresh.setText(Control::CodeBox, "sh000001");
    quick.onStart();
    EXPECT_EQ(fresh.timerPeriod, 50);
}

// Per this log, a press in a limit box empties only that box, while a press in the code box
// empties all three.
TEST_F(WatchCycleTest, PressesInTheBoxesEmptyThem) {
    cycle.onLowerBoxPressed();
    cycle.onUpperBoxPressed();
    cycle.onCodeBoxPressed();
    EXPECT_EQ(view.log, (Log{"text lower", "text upper", "text code", "text lower", "text upper"}));
}

// A double-click stops the timer, shows the inputs again and writes "00.00" texts, but leaves the
// colours and the input texts as they were.
TEST_F(WatchCycleTest, DoubleClickStopsTheTimerBringsTheInputsBackAndResetsTheNumbers) {
    startWatching();
    replies = {quoteOf("10.35", "10.20")};
    cycle.onTick();
    view.log.clear();
    cycle.onDoubleClick();
    EXPECT_EQ(view.log, (Log{"timer 0", "show code", "show start", "show lower", "show upper", "text price 00.00",
                             "text change 00.00", "text percent 00.00%"}));
    EXPECT_EQ(view.colours[Control::PriceLabel], quote::kRed) << "the colours keep their last values";
    EXPECT_EQ(view.text(Control::CodeBox), "sh000001") << "the inputs keep their texts";

    view.log.clear();
    cycle.onStart();
    EXPECT_EQ(view.log.front(), "timer 3000") << "Start again at once resumes watching";
}

// The second quote has the same price text, so the price text is not written again and there is no
// flash. The third quote, 10.30 against 10.35, is negative: its percent colour is green, and its
// flash goes white and then green.
TEST_F(WatchCycleTest, RefreshWritesTheNumbersThenFlashesAChangedPriceThenRunsTheAlarm) {
    startWatching();
    replies = {quoteOf("10.35", "10.20"), quoteOf("10.35", "10.20"), quoteOf("10.30", "10.35")};

    cycle.onTick();
    EXPECT_EQ(view.log, concat({{"fetch sh000001", "text change 0.15", "text percent 1.47%", "colour price ff",
                                 "colour change ff", "colour percent ff", "text price 10.35"},
                                kFlash,
                                {"alarm 10.35"}}));

    view.log.clear();
    cycle.onTick();
    EXPECT_EQ(view.log, (Log{"fetch sh000001", "text change 0.15", "text percent 1.47%", "colour price ff",
                             "colour change ff", "colour percent ff", "alarm 10.35"}))
        << "the same price text: no flash";

    view.log.clear();
    cycle.onTick();
    // Before the flash, entries 1 to 5 are the change text, the percent text and the three
    // colours, and entry 6 is the price text.
    EXPECT_EQ(view.log[5], "colour percent ff00");
    EXPECT_EQ(view.log[6], "text price 10.30");
    EXPECT_EQ(view.log[8], "pump") << "a green flash: white, then green";
    EXPECT_EQ(view.log[10], "colour price ff00");
}

// At a change of exactly zero the price is red while the change and the percent are green; a change
// within the tolerance whose percent is not leaves the change alone green.
TEST_F(WatchCycleTest, EachLabelTakesItsOwnColourAfterAFlashAndWithoutOne) {
    using quote::kGreen;
    using quote::kRed;
    struct Case {
        const char* price;
        const char* reference;
        quote::Colour priceColour, changeColour, percentColour;
    } cases[] = {
        {"10.00", "10.00", kRed, kGreen, kGreen},
        {"10.00000005", "10.00", kRed, kGreen, kRed},
        {"10.35", "10.20", kRed, kRed, kRed},
        {"9.99", "10.00", kGreen, kGreen, kGreen},
    };
    // No Start is needed before a tick. The colour map holds each label's last colour, and it is
    // cleared between ticks so the second check sees only the colours set on the tick without a
    // flash.
    for (const auto& c : cases) {
        fakes::FakeTickerView fresh;
        RecordingAlarm records(fresh.log);
        ticker::WatchCycle twice(fresh, [&](const std::string&) { return quoteOf(c.price, c.reference); }, records);
        const std::map<Control, quote::Colour> expected = {
            {Control::PriceLabel, c.priceColour}, {Control::ChangeLabel, c.changeColour}, {Control::PercentLabel, c.percentColour}};
        twice.onTick();
        EXPECT_EQ(fresh.colours, expected) << c.reference << " -> " << c.price << ": after the flash";
        fresh.colours.clear();
        twice.onTick();
        EXPECT_EQ(fresh.colours, expected) << c.reference << " -> " << c.price << ": the same price text, no flash";
    }
}

TEST_F(WatchCycleTest, TheAlarmGetsTheCheckBoxAndTheLimitsAsTheyAreWhenTheFlashHasEnded) {
    startWatching();
    replies = {quoteOf("10.35", "10.20")};
    // This runs inside a flash pump. The alarm reads the box and the limits only after the flash,
    // so these late changes reach it, while the untouched upper limit stays "11".
    view.duringPumps = {[this] {
        view.checked = false;
        view.setText(Control::LowerBox, "10.5");
    }};
    cycle.onTick();
    EXPECT_FALSE(alarm.last.alarmOn);
    EXPECT_EQ(alarm.last.lowerLimit, "10.5");
    EXPECT_EQ(alarm.last.upperLimit, "11");
    EXPECT_EQ(alarm.last.price, 10.35);
}

// The price label starts out reading "00.00". A flash happens only when the new price text differs
// from it, and "0.00" differs as text; a flash shows up as four sleeps.
TEST_F(WatchCycleTest, TheFirstRefreshFlashesUnlessThePriceReadsExactly00_00) {
    struct Case {
        const char* price;
        bool flashes;
    } cases[] = {{"00.00", false}, {"0.00", true}, {"10.35", true}};
    for (const auto& c : cases) {
        fakes::FakeTickerView fresh;
        RecordingAlarm records(fresh.log);
        auto reply = quoteOf("10.00", "10.00");
        reply->priceText = c.price;  // the service's own spelling of the price is shown as it is
        ticker::WatchCycle first(fresh, [&](const std::string&) { return reply; }, records);
        first.onTick();
        const bool flashed = std::count(fresh.log.begin(), fresh.log.end(), "sleep 300") == 4;
        EXPECT_EQ(flashed, c.flashes) << "price text " << c.price;
    }
}

// A failed fetch and a price of "0", which deriveDisplayValues rejects, both turn the three labels
// grey and leave out the texts, the flash and the alarm. The next good quote has the unchanged
// price text "10.35", so its colours come back without a flash.
TEST_F(WatchCycleTest, NoQuoteTurnsTheNumbersGreyUntilTheNextGoodOne) {
    startWatching();
    replies = {quoteOf("10.35", "10.20"), std::nullopt, quoteOf("0", "10.20"), quoteOf("10.35", "10.20")};
    cycle.onTick();

    for (int bad = 0; bad < 2; ++bad) {
        view.log.clear();
        cycle.onTick();
        EXPECT_EQ(view.log, (Log{"fetch sh000001", "colour price 808080", "colour change 808080", "colour percent 808080"}))
            << "texts kept, no flash, no alarm";
        EXPECT_EQ(view.text(Control::PriceLabel), "10.35");
    }

    view.log.clear();
    cycle.onTick();
    EXPECT_EQ(view.log, (Log{"fetch sh000001", "text change 0.15", "text percent 1.47%", "colour price ff",
                             "colour change ff", "colour percent ff", "alarm 10.35"}))
        << "colours come back; the unchanged price does not flash";
}

TEST_F(WatchCycleTest, ADoubleClickDuringAFlashIsHandledAndTheRefreshStillFinishes) {
    startWatching();
    replies = {quoteOf("10.35", "10.20")};
    // The double-click is handled at once from the first pump: it resets the price to "00.00",
    // stops the timer and shows the inputs. The flash still runs its remaining steps, and the
    // alarm still gets 10.35.
    view.duringPumps = {[this] { cycle.onDoubleClick(); }};
    cycle.onTick();
    const Log tail(view.log.end() - 11, view.log.end());
    EXPECT_EQ(tail, (Log{"sleep 300", "colour price ff", "pump", "sleep 300", "colour price ffffff", "pump", "sleep 300",
                         "colour price ff", "pump", "sleep 300", "alarm 10.35"}));
    EXPECT_EQ(view.text(Control::PriceLabel), "00.00");
    EXPECT_EQ(view.timerPeriod, 0);
    EXPECT_TRUE(view.isVisible(Control::CodeBox));
}

TEST_F(WatchCycleTest, AWindowClosedDuringAFlashIsNotTouchedAgain) {
    // The first closingPump slots of duringPumps are left empty, so the window closes during the
    // pump with that index. The log must end at that pump.
    for (size_t closingPump = 0; closingPump < 4; ++closingPump) {
        fakes::FakeTickerView fresh;
        RecordingAlarm records(fresh.log);
        ticker::WatchCycle closing(fresh, [](const std::string&) { return quoteOf("10.35", "10.20"); }, records);
        fresh.duringPumps.resize(closingPump);
        fresh.duringPumps.push_back([&fresh] { fresh.open = false; });
        closing.onTick();
        EXPECT_EQ(fresh.log.back(), "pump") << "Esc at pump " << closingPump << ": the refresh stops right there";
        EXPECT_EQ(std::count(fresh.log.begin(), fresh.log.end(), "pump"), static_cast<long>(closingPump + 1));
    }
}

TEST_F(WatchCycleTest, ATickDueDuringAFlashRunsANestedRefreshAndTheOuterOneKeepsItsOwnQuote) {
    startWatching();
    replies = {quoteOf("10.35", "10.20"), quoteOf("9.99", "10.20")};
    // The nested tick fetches 9.99 and runs to its own alarm inside the outer flash. The outer
    // refresh then finishes its flash in its own red, and its alarm gets 10.35, while the label
    // keeps the newer 9.99.
    view.duringPumps = {[this] { cycle.onTick(); }};
    cycle.onTick();

    const auto nestedFetch = std::find(view.log.begin(), view.log.end(), "fetch sh000001") + 1;
    ASSERT_NE(std::find(nestedFetch, view.log.end(), "fetch sh000001"), view.log.end()) << "a second, nested refresh";
    const auto nestedEnd = std::find(view.log.begin(), view.log.end(), "alarm 9.99");
    ASSERT_NE(nestedEnd, view.log.end()) << "the nested refresh runs to its end";
    const Log rest(nestedEnd + 1, view.log.end());
    EXPECT_EQ(rest, (Log{"sleep 300", "colour price ff", "pump", "sleep 300", "colour price ffffff", "pump",
                         "sleep 300", "colour price ff", "pump", "sleep 300", "alarm 10.35"}))
        << "then the outer one finishes in its own red and with its own price";
    EXPECT_EQ(view.text(Control::PriceLabel), "9.99") << "the newer quote stays shown";
}

}  // namespace
