#pragma once
// Every scene and template of the game, registered with the scene manager.

// Registers every scene by its name (call again after Engine::ResetForTests).
void RegisterAllScenes();
