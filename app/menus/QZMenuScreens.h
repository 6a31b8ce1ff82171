#pragma once

// Registers the layout loaders of the menu screens and panels with the game's
// scenes.
namespace quenza {

void registerMenuScreens();

} // namespace quenza
