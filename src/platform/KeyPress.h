#pragma once

#include <optional>
#include <string_view>

namespace lp {

// The keys the game answers, whatever the device calls them: Back is Escape on a keyboard and
// the back key of a phone; Enter is Return or the keypad's Enter.
enum class Key { Back, Enter };

// "back" or "escape", "enter" or "return"; empty for any other name.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace lp
