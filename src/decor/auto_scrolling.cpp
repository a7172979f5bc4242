/*
 * Start turns the stored level number into a target left offset, and Update eases the strip's left
 * edge there, then clears isnextpress so later frames do nothing. The right edge isn't eased: it
 * is set to the target plus Scrolling_Value at the start and again on settling.
 */
#include "decor/auto_scrolling.h"

#include <algorithm>
#include <cmath>

#include "common/stored_keys.h"
#include "platform/stored_settings.h"
#include "platform/time.h"
#include "platform/ui_rect.h"

void AutoScrolling::Start() {
    int level = StoredSettings::ReadInt(Keys::LEVEL_NO);
    lft_riht = 0.f;  // levels 1 and 2, and anything outside 1..15, start at the beginning
    // With the default Scrolling_Value, level 3 gives -600, and level 4 onward stays at the -1200
    // limit.
    if (level >= 3 && level <= 15) lft_riht = std::max(-kLevelStepUnits * float(level - 2), -Scrolling_Value);
    SetRightOffset(lft_riht + Scrolling_Value);
    isnextpress = true;
}

void AutoScrolling::Update() {
    if (!isnextpress || !Level_Panel) return;
    Vector2 left = Level_Panel->offsetMin();
    if (std::fabs(left.x - lft_riht) <= kSettledUnits) {
        isnextpress = false;
        SetRightOffset(lft_riht + Scrolling_Value);
    }
    left.x = Lerp(left.x, lft_riht, kEasePerSecond * Time::deltaTime);
    Level_Panel->SetOffsetMin(left);
}

void AutoScrolling::SetRightOffset(float right) {
    if (!Level_Panel) return;
    Vector2 offset = Level_Panel->offsetMax();
    offset.x = right;
    Level_Panel->SetOffsetMax(offset);
}
