/*
 * Forwards save-ownership questions and messages to the page's script object, which is looked up
 * afresh on every call.
 */
#include "platform/web/BrowserSaveOwner.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, mb_save_owned, (), {
    var save = globalThis.mergeboardSave;
    return !save || save.owned() ? 1 : 0;
});

// The text is turned into a script string before the page sees it, so `text` need not outlive the
// call.
EM_JS(void, mb_save_notice, (const char* text), {
    var save = globalThis.mergeboardSave;
    if (save) save.notice(UTF8ToString(text));
});

EM_JS(void, mb_save_lost, (const char* why), {
    var save = globalThis.mergeboardSave;
    if (save) save.lost(UTF8ToString(why));
});
// clang-format on

namespace platform {

// True also when the page has no ownership script.
bool PageOwnsSave() {
    return mb_save_owned() != 0;
}

void ShowSaveNotice(const std::string& text) {
    mb_save_notice(text.c_str());
}

void SaveTakenElsewhere(const std::string& why) {
    mb_save_lost(why.c_str());
}

}  // namespace platform
