#pragma once
// The alarm step that ends every refresh of a watched stock: it sounds the low-limit and the
// high-limit clip while the alarm is on, and silences everything while it is off. It takes what the
// window shows as plain values, so it knows nothing of the window.

#include <string_view>

namespace sound {

// What the alarm step may do to the speakers; the program sounds the built-in clips, tests record.
class ClipSounder {
public:
    virtual ~ClipSounder() = default;
    virtual void playLowLimit() = 0;
    virtual void playHighLimit() = 0;
    virtual void stopAll() = 0;  // returns at once; what is sounding falls silent
};

// At or below the lower warning price sounds the low-limit clip; at or above the upper one the
// high-limit clip; both may sound at once. The limits are the texts of the warning-price boxes
// (GBK), read as numbers the way the boxes' texts are everywhere. The comparisons allow 1e-7, so a
// price that only rounds to the limit still reaches it.
void runAlarmStep(bool alarmOn, std::string_view lowerLimit, std::string_view upperLimit, double price,
                  ClipSounder& sounder);

}  // namespace sound
