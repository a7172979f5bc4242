#pragma once
// The keys and controller buttons of the in-play controls.

class Transform;

// Gives each on-screen control under `playCanvas` its keys, and keeps the keyboard focus
// out of them (their keys play them); runs once the pause button is built.
void BindPlayKeys(Transform& playCanvas);
