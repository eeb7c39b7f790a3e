#include "sound/alarm_step.h"

#include "quote/number_text.h"

namespace sound {

void runAlarmStep(bool alarmOn, std::string_view lowerLimit, std::string_view upperLimit, double price,
                  ClipSounder& sounder) {
    if (!alarmOn) {
        sounder.stopAll();
        return;
    }
    // Lower first, so the low-limit clip starts first when both are due.
    if (quote::approxLE(price, quote::textToReal(lowerLimit))) sounder.playLowLimit();
    if (quote::approxGE(price, quote::textToReal(upperLimit))) sounder.playHighLimit();
}

}  // namespace sound
