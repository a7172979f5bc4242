#pragma once
// The home scene's pictures: its own tick boxes, page tabs, glows and evening skies,
// painted at start, and the shared interface pictures (ArtIcons) it uses.

#include <memory>
#include <string>
#include <vector>

#include "platform/rendering.h"
#include "platform/ui_graphic.h"

namespace HomeArt {

SpriteRef Coin();
SpriteRef Lock();
SpriteRef TickOff();
SpriteRef TickOn();
SpriteRef FlagIndia();
SpriteRef FlagPakistan();
// Avatar n at index n-1.
std::vector<SpriteRef> Avatars();
// The switch looks of the settings dialog.
SpriteRef SoundOn();
SpriteRef SoundOff();
SpriteRef MusicOn();
SpriteRef MusicOff();
SpriteRef VibrateOn();
SpriteRef VibrateOff();
// A settings page tab in the theme's colour, or the selected tab.
SpriteRef PageTab(int mode);
SpriteRef PageTabSelected();
// The glow round a chosen avatar.
SpriteRef Glow();
// A glowing frame round a chosen level or shop item.
SpriteRef Frame();
// The wheel's face: five prize sectors, the kite prize under the pointer at rest and the
// others about 73, 148, 215 and 288 degrees anticlockwise from it.
SpriteRef WheelFace();
// The pointer over the wheel's top.
SpriteRef WheelPointer();
// Two evening skies for the sky material.
std::vector<std::shared_ptr<Texture>> Skies();

}  // namespace HomeArt
