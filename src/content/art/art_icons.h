#pragma once
// The interface's pictures, painted in code: icons, flags, avatars, medals, emoji and the
// fortune wheel's face. Each function paints its picture the first time it is called and
// returns the same shared sprite afterwards. Icons are white-on-clear or full colour as
// noted; a white icon takes the colour of its Image.

#include <vector>

#include "platform/ui_graphic.h"

namespace ArtIcons {

// Pixel sizes of the textures, for layout.
inline constexpr int kIconPixels = 128;       // square icons, emoji, medals, avatars
inline constexpr int kFlagWidthPixels = 240;  // flags are 3:2
inline constexpr int kFlagHeightPixels = 160;
inline constexpr int kWheelPixels = 512;  // the fortune wheel's face

// Chosen: eight avatars, so the first four (the ones an AI opponent draws from) are two
// boys and two girls and the rest widen the choice.
inline constexpr int kAvatarCount = 8;
// Chosen: eight emoji; emoji number n is at index n of AllEmoji().
inline constexpr int kEmojiCount = 8;

// Switches: white pictures, the "off" ones crossed out by a red bar.
SpriteRef SoundOn();
SpriteRef SoundOff();
SpriteRef MusicOn();
SpriteRef MusicOff();
SpriteRef VibrationOn();
SpriteRef VibrationOff();

// Actions: white pictures.
SpriteRef Pause();
SpriteRef Play();
SpriteRef Home();
SpriteRef Restart();   // a circular arrow; also the kite's reset
SpriteRef Settings();  // a gear
SpriteRef Share();
SpriteRef Camera();  // screenshot
SpriteRef Close();   // an X
SpriteRef Back();    // an arrow pointing left
SpriteRef Tick();
SpriteRef Plus();
SpriteRef Info();
SpriteRef Lock();      // full colour: a golden padlock
SpriteRef Cart();      // the shop
SpriteRef Gift();      // full colour
SpriteRef Online();    // a globe
SpriteRef Friends();   // two figures
SpriteRef Controls();  // the control layout editor: a joystick and a button
SpriteRef Clock();     // timers

// Rewards and scores: full colour.
SpriteRef Coin();
SpriteRef CoinStack();
SpriteRef Spin();  // a small fortune wheel
SpriteRef Trophy();
SpriteRef Leaderboard();   // three podium bars
SpriteRef Achievements();  // a rosette with ribbons
SpriteRef Video();         // a clapperboard: coins for watching a video
SpriteRef Star();
SpriteRef StarEmpty();  // the outline of a star not earned
SpriteRef MedalGold();
SpriteRef MedalSilver();
SpriteRef MedalBronze();

// The kite lives of a level: a small kite, full colour when still held and grey when lost.
SpriteRef KiteLifeOn();
SpriteRef KiteLifeOff();

// Flying controls: white pictures.
SpriteRef ArrowUp();
SpriteRef ArrowDown();
SpriteRef ArrowLeft();
SpriteRef ArrowRight();
SpriteRef LetOut();        // string going out: an arrow rising away from a reel
SpriteRef PullIn();        // string coming in: an arrow falling toward a reel
SpriteRef SpinLeft();      // a curved arrow turning counter-clockwise
SpriteRef SpinRight();     // a curved arrow turning clockwise
SpriteRef Steady();        // hold still: a cross-hair
SpriteRef JoystickRing();  // the joystick's base, 256 pixels: a white rim, a dim middle
SpriteRef JoystickKnob();  // the joystick's knob, a shaded white disc

// The two themes' flags, faithful in colour and proportion (3:2).
SpriteRef FlagIndia();
SpriteRef FlagPakistan();
// The flag of theme `country`: 1 India, any other value Pakistan.
SpriteRef Flag(int country);

// Avatar number n (1..kAvatarCount), out-of-range numbers give avatar 1.
SpriteRef Avatar(int number);
// Every avatar, avatar n at index n-1 (the order the avatar lists use).
std::vector<SpriteRef> AllAvatars();

// Emoji by number (0..kEmojiCount-1): 0 happy, 1 laughing, 2 cool, 3 wow, 4 love, 5 sad,
// 6 angry, 7 thumbs up. Out-of-range numbers give emoji 0.
SpriteRef Emoji(int number);
// Every emoji, emoji n at index n.
std::vector<SpriteRef> AllEmoji();

// The prizes of the fortune wheel's five sectors, in sector order.
inline constexpr int kWheelSectors = 5;
enum class WheelPrize { Kite, Coins500, Coins100, Reel, Coins200 };
// The prize drawn on sector `sector` (0..kWheelSectors-1) of the five-sector face.
WheelPrize WheelPrizeAt(int sector);

// The fortune wheel's face with `sectors` equal sectors (at least 2), sector 0 centred at
// the top and sector k centred WheelSectorCentreDegrees(k) counter-clockwise from it.
// Turning the wheel by -a degrees (clockwise) brings the sector at a under a pointer at
// the top (an Image turned about its z axis draws turned). With five sectors the prizes
// are drawn, upright when their sector is at the top, in the order WheelPrizeAt gives:
// 0 kite, 1 coins (500), 2 coins (100), 3 reel, 4 coins (200), the coin sectors with
// their amount written on them.
SpriteRef WheelFace(int sectors);
// Degrees counter-clockwise from the top to the middle of sector `sector` of `sectors`.
float WheelSectorCentreDegrees(int sector, int sectors);
// The pointer that stands over the wheel's top, tip down.
SpriteRef WheelPointer();

}  // namespace ArtIcons
