/*
 * Works out how far each of a block's lists runs for the export texts, and labels the register
 * list's pairs. Both extents scan from the front for the end entry and from the back for the last
 * non-zero entry, and Extent joins the two. Labels look a pair's index up in the chip's own block
 * and fall back to a product note.
 */
#include "chipdef/ExportPairs.h"

#include "hcl/HclData.h"

namespace exportpairs {

namespace {

ListExtent Extent(uint32_t size, uint32_t end, uint32_t lastNonZero) {
    // Lines reach one past End to take the end entry in, unless there is none. With size 64 and
    // end 10, a last non-zero entry ending at 20 gives 20 lines, and one ending at 5 gives 11.
    const uint32_t throughEnd = end < size ? end + 1 : size;
    return {end, lastNonZero > throughEnd ? lastNonZero : throughEnd};
}

uint16_t IndexAt(ChipDef& chip, uint32_t pos) {
    // Positions past the list give the end index.
    return pos < oxHCL_REGSIZE ? oxHclGetReg(chip.HclData(), pos).Index
                               : static_cast<uint16_t>(oxHCL_REG_END);
}

} // namespace

ListExtent LcdExtent(const oxHclData& block) {
    uint32_t end = 0;
    while (end < oxHCL_LCD1SIZE && oxHclGetLcd1Reg(block, end) != oxHCL_LCD_ENDOFTABLE) {
        ++end;
    }
    uint32_t used = oxHCL_LCD1SIZE;
    while (used > 0 && oxHclGetLcd1Reg(block, used - 1) == 0) {
        --used;
    }
    return Extent(oxHCL_LCD1SIZE, end, used);
}

ListExtent RegisterExtent(const oxHclData& block) {
    uint32_t end = 0;
    while (end < oxHCL_REGSIZE && oxHclGetReg(block, end).Index != oxHCL_REG_END) {
        ++end;
    }
    uint32_t used = oxHCL_REGSIZE;
    while (used > 0 && oxHclGetReg(block, used - 1).Index == 0 &&
           oxHclGetReg(block, used - 1).Value == 0) {
        --used;
    }
    return Extent(oxHCL_REGSIZE, end, used);
}

bool IsProductRegister(ChipDef& chip, uint32_t pos) {
    return chip.IsRegisterInProduct(IndexAt(chip, pos), false);
}

std::string PairLabel(ChipDef& chip, uint32_t pos, uint32_t flags) {
    if (!IsProductRegister(chip, pos)) {
        return std::string("not a register of the ") + chip.GetProductText(nullptr, 0x01);
    }
    return chip.GetRegisterLabel(IndexAt(chip, pos), false, flags);
}

} // namespace exportpairs
