#include "level/playarea.h"

void Playarea::ResetStatics() {
    Instance = nullptr;
    CHK_ALERT_OPEN = 0;
    CHK_PauseALERT_OPEN = 0;
    CHK_LEVEL_Complete = 0;
    CHK_GameOver = 0;
    CHK_ShowResult = 0;
    timeLeft = kDefaultTimeLeftSeconds;
    timeCount = 0.f;
    LVL_Earn_Coin = kDefaultEarnCoin;
}
