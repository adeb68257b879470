/*
 * Lower-cases single UTF-16 code units by looking them up in a table of capital ranges, and orders
 * two strings by comparing their folded units one by one. When one string is a prefix of the
 * other, the shorter one comes first. fold_case relies on the table being sorted, and
 * compare_folded calls it on each pair of units.
 */
#include "case_folding.h"

#include <cstdint>
#include <iterator>

namespace winsvc {
namespace {

// A run of capitals: with step 1 every unit maps to unit + delta; with step 2
// the units of the first one's parity do (upper/lower pairs side by side).
struct CaseRange {
    char16_t first;
    char16_t last;
    std::int32_t delta;
    std::int32_t step;
};

// Kept sorted by first unit, since fold_case stops at the first range that starts past the unit.
constexpr CaseRange case_ranges[] = {
    {0x0041, 0x005A, 32, 1},   {0x00C0, 0x00D6, 32, 1}, {0x00D8, 0x00DE, 32, 1}, {0x0100, 0x012F, 1, 2},
    {0x0130, 0x0130, -199, 1}, {0x0132, 0x0137, 1, 2},  {0x0139, 0x0148, 1, 2},  {0x014A, 0x0177, 1, 2},
    {0x0178, 0x0178, -121, 1}, {0x0179, 0x017E, 1, 2},  {0x0386, 0x0386, 38, 1}, {0x0388, 0x038A, 37, 1},
    {0x038C, 0x038C, 64, 1},   {0x038E, 0x038F, 63, 1}, {0x0391, 0x03A1, 32, 1}, {0x03A3, 0x03AB, 32, 1},
    {0x0400, 0x040F, 80, 1},   {0x0410, 0x042F, 32, 1}, {0x0460, 0x0481, 1, 2},  {0x048A, 0x04BF, 1, 2},
    {0x0531, 0x0556, 48, 1},   {0x1E00, 0x1E95, 1, 2},  {0x1EA0, 0x1EFF, 1, 2},  {0xFF21, 0xFF3A, 32, 1},
};

}  // namespace

char16_t fold_case(char16_t c) {
    for (const CaseRange& range : case_ranges) {
        if (c < range.first) {
            break;
        }
        // With step 2 only even offsets fold: 0x0100 becomes 0x0101, while 0x0101 matches no range
        // and stays as it is.
        if (c <= range.last && (range.step == 1 || (c - range.first) % 2 == 0)) {
            return static_cast<char16_t>(c + range.delta);
        }
    }
    return c;
}

int compare_folded(std::u16string_view a, std::u16string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const int fa = fold_case(a[i]);
        const int fb = fold_case(b[i]);
        if (fa != fb) {
            // The sign comes from the folded units, so 'a' against 'B' is ordered as 'a' against
            // 'b'.
            return fa - fb;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace winsvc
