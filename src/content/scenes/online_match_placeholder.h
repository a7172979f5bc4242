#pragma once
// A stand-in for the online match scene until the match itself is built: it shows the
// room's players and watches the internet, so the way into a match can be played and
// tested end to end.

// Registers "PlayArea_IND_Online" unless a scene of that name is registered already.
void RegisterOnlineMatchPlaceholder();
