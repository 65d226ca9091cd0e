#pragma once
// The order in which the song-list window lists names: Russian collation, in which letter case and "ё"
// count only between names that are otherwise equal, so that "арбуз" comes before "Банан" and "Ёлка"
// between "Дом" and "Жук", not in the order of the code page's bytes. Digits are compared one by one, as
// the numbered tracks of an album ("01", "02" ... "10") are already written for.
#include <string>
#include <vector>

namespace songlists {

// The positions of the names (Windows-1251) in name order; equal names keep their order.
std::vector<size_t> name_order(const std::vector<std::string>& names);

}  // namespace songlists
