// Forwards every call to Engine::Get().prefs().
#include "engine/prefs/PlayerPrefs.h"

#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"

namespace engine {

// Gives static access to the engine's one preference store, looked up anew on each call. Setters
// and deletes change memory only; the store writes them at the end of the frame or on Save.
static Preferences& Prefs() {
    return Engine::Get().prefs();
}

// A key stored as another type gives the default, with no conversion.
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Prefs().GetInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Prefs().GetFloat(key, defaultValue);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Prefs().GetString(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    Prefs().SetInt(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Prefs().SetFloat(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Prefs().SetString(key, value);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return Prefs().HasKey(key);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Prefs().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    Prefs().DeleteAll();
}
// True also when nothing had changed; after false, the values stay in memory for a later try.
bool PlayerPrefs::Save() {
    return Prefs().Save();
}

}  // namespace engine
