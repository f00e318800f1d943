#pragma once
// The block's lists as the export texts write them: what the block holds. Every pair of the
// register list is written, also one whose index is no register of the selected product (a file
// opened or imported may hold such pairs): by its raw index and value, with a note that says so
// in place of a name. A text that instantiates the block writes the entries after a list's end
// too, which the initialization never reaches but the block and its CRC hold.
#include "chipdef/ChipDef.h"

#include <cstdint>
#include <string>

namespace exportpairs {

// How much of a list a text that holds the whole block writes: its entries up to the last one
// that is not all zeros (the rest is zeros), and at least up to its end entry, which is written
// even when nothing but zeros follows. End is the end entry's position (the first LCD entry
// that is 0, the first pair of index 255), or the list's size when it has none.
struct ListExtent {
    uint32_t End;
    uint32_t Lines;
};
ListExtent LcdExtent(const oxHclData& block);
ListExtent RegisterExtent(const oxHclData& block);

// The label of the list's pair at pos: its register's label with flags (as GetRegisterLabel
// gives it) when its index is a register of the selected product, else the note "not a
// register of the <NAME>". Positions past the end pair are looked up by their index.
std::string PairLabel(ChipDef& chip, uint32_t pos, uint32_t flags);

// Whether the pair at pos names a register of the selected product.
bool IsProductRegister(ChipDef& chip, uint32_t pos);

} // namespace exportpairs
