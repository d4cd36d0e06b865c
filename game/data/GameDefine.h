// The fixed names through which the game finds its templates, dialogs and saved values.
// The keys "lv", "coin", "dinoPrice" and "charPrice" are written inline by GlobalConfig.
#pragma once

#include <string>

namespace game {

// Shared strings that must match text outside the code: template names, dialog names and keys of
// the preference store. A unit template's name is a family prefix followed by the unit level, so
// level 3 of the dinosaurs is "DinoLv3". Renaming a stored key makes its readers fall back to
// their defaults, as if nothing had been saved.
struct GameDefine {
    static inline const std::string prefix_dino = "DinoLv";
    static inline const std::string prefix_character = "CharacterLv";
    static inline const std::string prefix_bullet = "BulletLv";
    static inline const std::string drop_money = "DropMoney";
    static inline const std::string merge_vfx = "merge_vfx";
    static inline const std::string summon_vfx = "summon_vfx";
    static inline const std::string hit_vfx = "HitEfx";
    static inline const std::string prefix_dino_unlock = "DinoUnlock";
    static inline const std::string prefix_char_unlock = "CharUnlock";
    static inline const std::string prefabPath = "Prefabs/";
    static inline const std::string cardUI = "CardUI";
    static inline const std::string newCardUI = "NewCardUI";
    static inline const std::string settingUI = "SettingUI";
    static inline const std::string rateUI = "rateUI";
    static inline const std::string dailyGiftUI = "DailyGift";
    // One entry of the card collection, and the question about using the player's data.
    static inline const std::string cardItem = "CardItem";
    static inline const std::string requestDataUI = "RequestDataUI";
    static inline const std::string ally_data = "AllyData";
    // 0 or absent makes GlobalConfig::Start pay the start coins, so a renamed key would pay them
    // again.
    static inline const std::string is_first_opened = "is_first_opened";
    static inline const std::string tutorial_step = "tutorial_step";
    // An absent value is read as 1, so sound starts switched on.
    static inline const std::string is_turn_on_sound = "is_turn_on_sound";
    static inline const std::string is_show_rate = "is_show_rate";
    // Set to 1 once the reminders are scheduled; later starts then leave them alone.
    static inline const std::string is_set_up_notification = "is_set_up_notification";
    static inline const std::string is_show_request_data = "is_show_request_data";
    static inline const std::string irc_consent = "irc_consent";
    static inline const std::string is_cache_irc_consent = "is_cache_irc_consent";
    static inline const std::string date_time_format = "yyyy-MM-dd HH:mm:ss";
    static inline const std::string daily_gift_date = "daily_gift_date";
    // Reads as -1 while no gift number is stored, which keeps that case apart from a stored 0.
    static inline const std::string daily_gift_number = "daily_gift_number";
    static inline const std::string is_show_daily_gift = "is_show_daily_gift";
};

}  // namespace game
