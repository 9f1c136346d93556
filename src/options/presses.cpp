/*
 * Turns held-down state into single presses and hands each one to the menu. Look compares the
 * keys, the first pad's buttons and its push with what the previous look saw, reports what is
 * newly down and keeps the new state for next time. TakePress then takes one press at a time, and
 * what it does depends on whether the menu is waiting for a binding, so presses from one look must
 * be passed on in order.
 */
#include "options/presses.h"

#include <algorithm>
#include <iterator>

namespace {

struct MenuKeyOf {
    int code;
    MenuKey key;
};
const MenuKeyOf MENU_KEYS[] = {
    {KEY_UP, MenuKey::UP},       {KEY_DOWN, MenuKey::DOWN},       {KEY_LEFT, MenuKey::LEFT},
    {KEY_RIGHT, MenuKey::RIGHT}, {KEY_ENTER, MenuKey::CHOOSE},    {KEY_ENTER_PAD, MenuKey::CHOOSE},
    {KEY_ESC, MenuKey::BACK},    {KEY_BACKSPACE, MenuKey::CLEAR},
};
// The common layout's bottom face button, its right one, its left one and
// Back.
const MenuKeyOf MENU_BUTTONS[] = {
    {0, MenuKey::CHOOSE}, {1, MenuKey::BACK}, {2, MenuKey::CLEAR}, {6, MenuKey::BACK}};

// On a miss `key` keeps the value it had.
template <std::size_t N> bool MenuKeyFor(const MenuKeyOf (&table)[N], int code, MenuKey& key) {
    for (const MenuKeyOf& entry : table) {
        if (entry.code == code) {
            key = entry.key;
            return true;
        }
    }
    return false;
}

bool Bound(const std::vector<int>& codes, int code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace

Presses::Presses() {
    // The result is dropped; the call is for the state it records, against which the next look
    // compares.
    Look();
}

std::vector<MenuPress> Presses::Look() {
    std::vector<MenuPress> presses;
    watch.Look();
    for (int k = 1; k < KEY_MAX; ++k) {
        bool down = key[k] != 0;
        // A key tapped between two looks is up at both, so comparing states alone would miss it.
        if ((down && !key_down[k]) || watch.WentDown(k)) {
            presses.push_back({MenuPress::KEY, k});
        }
        key_down[k] = down;
    }
    for (int b = 0; b < MAX_JOYSTICK_BUTTONS; ++b) {
        // A button the pad lacks counts as up, and the pad count is tested before joy[0] is read.
        bool down = num_joysticks > 0 && b < joy[0].num_buttons && joy[0].button[b].b;
        if (down && !button_down[b]) {
            presses.push_back({MenuPress::BUTTON, b});
        }
        button_down[b] = down;
    }
    PadPush now = PadPushed();
    const struct {
        bool was;
        bool is;
        MenuKey key;
    } ways[] = {{push.up, now.up, MenuKey::UP},
                {push.down, now.down, MenuKey::DOWN},
                {push.left, now.left, MenuKey::LEFT},
                {push.right, now.right, MenuKey::RIGHT}};
    // A diagonal gives two presses: from rest, up and right together give UP, then RIGHT; with up
    // already held, only RIGHT.
    for (const auto& way : ways) {
        if (way.is && !way.was) {
            presses.push_back({MenuPress::PUSH, 0, way.key});
        }
    }
    push = now;
    return presses;
}

MenuChange TakePress(OptionsMenu& menu, const MenuPress& press) {
    const bool is_key = press.kind == MenuPress::KEY;
    if (menu.waiting) {
        // The keys and buttons that go back here leave the wait instead of
        // binding themselves: a pad player has no Esc.
        MenuKey key;
        if ((is_key && press.code == KEY_ESC) ||
            (press.kind == MenuPress::BUTTON && MenuKeyFor(MENU_BUTTONS, press.code, key) &&
             key == MenuKey::BACK)) {
            return menu.Press(MenuKey::BACK);
        }
        // A push cannot be bound, so the wait goes on.
        if (press.kind == MenuPress::PUSH) {
            return MenuChange::NONE;
        }
        return is_key ? menu.BindKey(press.code) : menu.BindButton(press.code);
    }
    MenuKey key = press.push;
    if (press.kind == MenuPress::PUSH || (is_key && MenuKeyFor(MENU_KEYS, press.code, key)) ||
        (!is_key && MenuKeyFor(MENU_BUTTONS, press.code, key))) {
        return menu.Press(key);
    }
    // The menu's own keys were taken above, and a key bound to both actions flips only the
    // display.
    if (is_key && Bound(menu.in_force.bindings[Action::FULLSCREEN].keys, press.code)) {
        return menu.Flip(MenuChange::DISPLAY);
    }
    if (is_key && Bound(menu.in_force.bindings[Action::MUTE].keys, press.code)) {
        return menu.Flip(MenuChange::MUTE);
    }
    return MenuChange::NONE;
}
