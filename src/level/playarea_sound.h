#pragma once
// The level controller's calls into the sound manager on the "SOUND" object. Each is
// skipped when there is no such object.

namespace PlayareaSound {

void Click();          // button click
void BuyClick();       // purchase click (reward collected)
void GameOver();       // game-over sting
void LevelComplete();  // level-complete sting
void MenuMusic();      // menu music back on
void StopMenuMusic();  // menu and objective music silent
void PlayareaMusic();  // play-scene music and ambience (when music is on)
void ObjectiveMusic(); // the level objective dialog's music
// The play music, crowd, wind and birds at volume 0.
void SilenceBackground();
// The menu and play music at volume 0 (a result starts).
void SilenceResultMusic();
// Play music and crowd at `musicVolume` x 0.2, wind and birds at x 0.1.
void SetMusicVolumes(float musicVolume);

}  // namespace PlayareaSound
