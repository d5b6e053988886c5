/*
 * Checks the text of the settings command. filledField pads a field with leading zeros to three
 * characters. settingsElements turns fields one to ten of a SettingsFields into kSentFieldCount
 * three-character elements, which join into one 30-character pass.
 */
#include "core/link/CommandStream.h"

#include <gtest/gtest.h>
#include <numeric>

namespace tivrel {
namespace {

// Already three or more characters stays as is: "1234" is not cut, and "05" only gains one zero.
TEST(CommandStream, FillsEachFieldToThreeCharacters) {
    const struct {
        std::string field;
        std::string written;
    } cases[] = {
        {"5", "005"},   {"0", "000"},   {"90", "090"},    {"05", "005"},
        {"100", "100"}, {"006", "006"}, {"1234", "1234"}, {"250", "250"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filledField(c.field), c.written) << c.field;
}

std::string joined(const std::array<std::string, kSentFieldCount>& elements) {
    return std::accumulate(elements.begin(), elements.end(), std::string());
}

// Field zero ("unused") and fields eleven to fifteen never appear in the pass. The fields given
// are left unchanged.
TEST(CommandStream, OnePassCarriesFieldsOneToTenFilledAndLeavesTheFields) {
    SettingsFields fields{"unused", "100", "10", "7",  "10", "6",  "90", "20",
                          "0",      "0",   "0",  "11", "12", "13", "14", "15"};
    const SettingsFields before = fields;
    EXPECT_EQ(joined(settingsElements(fields)), "100010007010006090020000000000");
    EXPECT_EQ(fields, before);

    fields[3] = "7";
    fields[4] = "5";
    fields[7] = "5";
    const auto elements = settingsElements(fields);
    // Element i comes from field i+1: fields[3]="7" gives elements[2]="007", and fields[7]="5"
    // gives elements[6]="005".
    EXPECT_EQ(elements[2], "007");
    EXPECT_EQ(elements[3], "005");
    EXPECT_EQ(elements[6], "005");
    for (const std::string& element : elements)
        EXPECT_EQ(element.size(), 3u) << element;
}

} // namespace
} // namespace tivrel
