// Family names, unlock keys, the attack price and the short number format.
#include "game/data/Util.h"

#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/text/Format.h"
#include "game/data/BattleHooks.h"
#include "game/data/GameDefine.h"
#include "game/data/RemoteConfig.h"

namespace game {

namespace {

const std::string& UnlockPrefix(CharacterType type) {
    return type == CharacterType::CHARACTER ? GameDefine::prefix_char_unlock
                                            : GameDefine::prefix_dino_unlock;
}

// A whole float in plain digits, however large ("100000", "-3"); NaN and infinities keep their
// general text.
std::string WholeText(float whole) {
    if (!std::isfinite(whole)) return engine::FormatGeneral(whole);
    // Every coin drop prints a label: whole floats below 9e18 are exact in 64 bits, and their
    // text fits the string's own buffer, so this path never touches the heap.
    if (std::fabs(whole) < 9e18f) {
        char buf[24];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(whole));
        return std::string(buf, end);
    }
    engine::DecimalDigits d = engine::ExactDigits(whole);
    if (d.digits == "0") return "0";
    std::string text = d.negative ? "-" : "";
    text += d.digits;
    if (d.exponent + 1 > static_cast<int>(d.digits.size()))
        text.append(static_cast<size_t>(d.exponent + 1) - d.digits.size(), '0');
    return text;
}

// Logs a bad tuning value once per distinct value, not on every coin drop.
void ReportBadTuning(const char* name, float value, float& lastReported) {
    if (value == lastReported) return;
    lastReported = value;
    engine::Log::Error(std::string("RemoteConfig.") + name + " is " + engine::FormatGeneral(value) +
                       ", not positive; the attack price uses the default");
}

}  // namespace

std::string Util::GetPrefixByType(const std::string& type) {
    return type == "DINOSAUR" ? GameDefine::prefix_dino : GameDefine::prefix_character;
}

CharacterType Util::ConvertCharacterType(const std::string& type) {
    return type == "DINOSAUR" ? CharacterType::DINOSAUR : CharacterType::CHARACTER;
}

bool Util::IsUnlock(CharacterType type, int id) {
    return engine::PlayerPrefs::GetInt(UnlockPrefix(type) + std::to_string(id), 0) == 1;
}

void Util::SetUnlock(CharacterType type, int id) {
    engine::PlayerPrefs::SetInt(UnlockPrefix(type) + std::to_string(id), 1);
}

Util::ShortNumber Util::ShortNumberOf(float number) {
    if (number < 10000.f) return {0, engine::Mathf::Floor(number)};
    if (number < 10000000.f) return {1, engine::Mathf::Floor(number / 1000.f)};
    if (number < 10000000000.f) return {2, engine::Mathf::Floor(number / 1000000.f)};
    if (number < 1e13f) return {3, engine::Mathf::Floor(number / 1e9f)};
    return {4, engine::Mathf::Floor(number / 1e12f)};  // also NaN
}

bool Util::ShortNumber::operator==(const ShortNumber& other) const {
    return unit == other.unit &&
           std::bit_cast<uint32_t>(count) == std::bit_cast<uint32_t>(other.count);
}

std::string Util::ConvertNumber(float number) {
    static const char* const kUnits[] = {"", "K", "M", "B", "T"};
    ShortNumber s = ShortNumberOf(number);
    return WholeText(s.count) + kUnits[s.unit];
}

float Util::GetAtkPrice(int level) {
    static float lastBadPrice = 1.f, lastBadLimit = 1.f;
    assert(RemoteConfig::instance &&
           "Util::GetAtkPrice needs a RemoteConfig component in the scene");
    const RemoteTuning& tuning = RemoteConfig::Tuning();
    float price = tuning.atkPrice;
    if (!(price > 0.f)) {
        ReportBadTuning("atkPrice", price, lastBadPrice);
        price = RemoteTuning::Defaults().atkPrice;
    } else {
        lastBadPrice = 1.f;  // good again: a later fault is reported anew
    }
    int limit = tuning.lvLimitAtkPrice;
    if (limit <= 0) {
        ReportBadTuning("lvLimitAtkPrice", static_cast<float>(limit), lastBadLimit);
        limit = RemoteTuning::Defaults().lvLimitAtkPrice;
    } else {
        lastBadLimit = 1.f;
    }
    int factor = level < 1 ? 1 : engine::Mathf::Min(level, limit);
    return price * static_cast<float>(factor);
}

float Util::GetAtkPrice() {
    return GetAtkPrice(CurrentBattleLevel());
}

}  // namespace game
