#pragma once
// A small scene holding what the player's kite needs to fly: the kite with its string
// end, the camera rig with the reel, the string's start and volume, the joystick and
// the gauges, the "SOUND" object and the ground.

#include <string>

inline const std::string kFlightTestScene = "FlightTest";

// Registers the scene kFlightTestScene with the scene manager.
void RegisterFlightTestScene();

// One line on the player's kite: position, string length in units and metres, and the
// four flight speeds; "no kite" when the scene holds none.
std::string DescribeKite();
