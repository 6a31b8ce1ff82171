#pragma once

// Registers the layout loaders of every screen and panel of the game, the
// menus' and the level screen's, with the game's scenes. It knows every
// screen class, so it sits above them all.
namespace quenza {

void registerMenuScreens();

} // namespace quenza
