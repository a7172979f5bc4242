#pragma once
// The loading screen: a progress bar over a plain background, and the controller that
// picks and loads the next scene.

// Registers the scene "Loading".
void RegisterLoadingScene();
