#pragma once
// The event names the engine knows. Any text is an event name to ZKEffect::FireEvent; these are
// the ones owners fire, kept in one table so that no owner misspells one.
#include <string_view>

inline constexpr std::string_view EFFECT_EVENT_CHECKMARK = "checkmark";
inline constexpr std::string_view EFFECT_EVENT_HELD_ITEMS = "held_items";
inline constexpr std::string_view EFFECT_EVENT_ONSHOW = "onshow";
inline constexpr std::string_view EFFECT_EVENT_ONHIDE = "onhide";
inline constexpr std::string_view EFFECT_EVENT_ONCREATE = "oncreate";
inline constexpr std::string_view EFFECT_EVENT_ONSHIFTRIGHT = "onshiftright";
inline constexpr std::string_view EFFECT_EVENT_ONSHIFTLEFT = "onshiftleft";
inline constexpr std::string_view EFFECT_EVENT_ON_BLINK_HP = "on_blink_hp";
inline constexpr std::string_view EFFECT_EVENT_OFF_BLINK_HP = "off_blink_hp";
inline constexpr std::string_view EFFECT_EVENT_ON_CASH = "on_cash";
inline constexpr std::string_view EFFECT_EVENT_ON_BONUS = "on_bonus";
inline constexpr std::string_view EFFECT_EVENT_ON_PENALTY = "on_penalty";
inline constexpr std::string_view EFFECT_EVENT_RENDER_PS = "render_ps";
inline constexpr std::string_view EFFECT_EVENT_ADD_OBJECT = "add_object";
inline constexpr std::string_view EFFECT_EVENT_FADE_OUT = "fade_out";
inline constexpr std::string_view EFFECT_EVENT_WINDOW_RESET = "window_reset";
