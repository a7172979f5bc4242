#pragma once
// The retained interface model in one include: layout and canvases, graphics and
// texts, pointer events, controls, animations and the on-screen joystick.

#include "platform/joystick.h"
#include "platform/screen.h"
#include "platform/animation.h"
#include "platform/ui_controls.h"
#include "platform/ui_events.h"
#include "platform/ui_focus.h"
#include "platform/ui_press_release.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"
#include "platform/utf8.h"
