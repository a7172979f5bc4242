#pragma once
// The objects that live for the whole run: the "SOUND" object, the three ad
// controllers and the multiplayer room-event hook. Every scene a run can start in makes those still missing, so a run
// started anywhere (the desktop, the automation driver, a test) has them.

// Makes each persistent object that does not exist yet.
void EnsurePersistentObjects();
