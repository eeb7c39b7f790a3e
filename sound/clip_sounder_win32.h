#pragma once
// The alarm step's sounder in the program: the two built-in clips, played in place by the clip
// player. The clip player itself knows nothing of the alarm.

#include "sound/alarm_step.h"

namespace sound {

class Win32ClipSounder final : public ClipSounder {
public:
    void playLowLimit() override;
    void playHighLimit() override;
    void stopAll() override;
};

}  // namespace sound
