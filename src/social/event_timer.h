#pragma once
// The tournament's start countdown on a label, every frame.

#include <cstdint>
#include <string>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/ui_graphic.h"

class Event_Timer : public Behaviour {
public:
    Ref<Text> timerLabel;
    // Chosen: read as day/month/year, local time; the built-in target has long passed.
    std::string targetDate = "01/07/2019 00:00:01";

    void Update() override;

    // The label for `spanSeconds` from now to the target (negative once it has passed).
    static std::string LabelFor(int64_t spanSeconds);
    // The target as local Unix seconds; false when `text` is no "dd/MM/yyyy HH:mm:ss".
    static bool ParseTarget(const std::string& text, int64_t& unixSeconds);
};
