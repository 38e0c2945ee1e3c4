#pragma once

#include <cstdint>
#include <string_view>

namespace lp {

// Kinds of goods. The member names appear in analytics texts ("use:prop:Brush").
enum class DropKind : int32_t {
    Refresh = 1001,
    Magic = 1002,
    Brush = 1003,
    Coin = 2001,
};

// "Refresh", "Magic", "Brush", "Coin"; "" for any other value.
std::string_view DropKindName(DropKind kind);

// One reward item: a kind and an amount.
struct GoodsInfo {
    DropKind GoodsId = DropKind::Coin;
    int32_t GoodsNum = 0;

    bool operator==(const GoodsInfo&) const = default;
};

}  // namespace lp
