// The page's side of owning the save (web/save-owner.js, window.mergeboardSave): whether this
// tab owns it, the short notice while it cannot be written, and the screen shown when another
// tab has changed it. A page without that script owns its save and shows nothing.
#pragma once

#include <string>

namespace platform {

bool PageOwnsSave();
// Shows `text` over the game, or hides the notice when it is empty.
void ShowSaveNotice(const std::string& text);
// This tab has lost the save to another one: the page stops the game and says so.
void SaveTakenElsewhere(const std::string& why);

}  // namespace platform
