// What keeps settings from going to the device or a file, read from real spin edits holding
// what the user typed and left there.
#include "core/settings/SettingsRefusal.h"

#include "SettingsSpinEdits.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace tivrel {
namespace {

// pH minimum, pH maximum, margin, KH, brightness, contrast.
using Texts = std::array<const char*, 6>;

// The fixture's start values as its spin edits show them, with a comma and two decimals in the pH
// fields and the margin, so a case typing these leaves every field as it began and must be let
// through.
constexpr Texts kFactory = {"6,90", "7,10", "0,20", "0", "100", "10"};

// One table row: name becomes the test's name, typed goes into the six fields in the order of
// Texts, and refusal is the exact message expected when sending to the device.
struct RefusalCase {
    const char* name;
    Texts typed;
    const char* refusal; // nullptr: the settings may go
};

// The rows show the order of checks. Each field must first hold a number, and fields are checked
// in order, so brightness "sto" is named before contrast "x". Text of blanks only counts as empty.
// Only then are the pH bounds limited to their spin edit ranges, rounded to hundredths and
// compared: "7,105" becomes 7,11, equal to the maximum, and "9,50" with "3" becomes 8,70 against
// 4,10. A minimum just one hundredth lower passes.
const RefusalCase kCases[] = {
    {"factory values go", kFactory, nullptr},
    {"points are decimal separators", {"6.90", "7.1", "0.2", "0", "100", "10"}, nullptr},
    {"a range limited into order goes", {"9,50", "9,99", "0,20", "0", "100", "10"}, nullptr},
    {"a minimum a hundredth below goes", {"7,09", "7,10", "0,20", "0", "100", "10"}, nullptr},
    {"two points are no number",
     {"6..90", "7,10", "0,20", "0", "100", "10"},
     "Pole „PH minimalne zakresu” zawiera „6..90”, a to nie jest liczba.\r\n"
     "Ustawienia nie zostały wysłane."},
    {"letters in the maximum",
     {"6,90", "7,1O", "0,20", "0", "100", "10"},
     "Pole „PH maksymalne zakresu” zawiera „7,1O”, a to nie jest liczba.\r\n"
     "Ustawienia nie zostały wysłane."},
    {"an empty contrast",
     {"6,90", "7,10", "0,20", "0", "100", ""},
     "Pole „Kontrast LCD” jest puste.\r\nUstawienia nie zostały wysłane."},
    {"blanks only in KH",
     {"6,90", "7,10", "0,20", "   ", "100", "10"},
     "Pole „Twardość węglanowa wody TWW (KH)” jest puste.\r\nUstawienia nie zostały wysłane."},
    {"a long text is quoted by its start",
     {"6,90", "7,10", "żółć żółć żółć żółć żółć żółć", "0", "100", "10"},
     "Pole „Próg alarmu” zawiera „żółć żółć żółć żółć ...”, a to nie jest liczba.\r\n"
     "Ustawienia nie zostały wysłane."},
    {"the first of two is named",
     {"6,90", "7,10", "0,20", "0", "sto", "x"},
     "Pole „Jasność podświetlenia LCD” zawiera „sto”, a to nie jest liczba.\r\n"
     "Ustawienia nie zostały wysłane."},
    {"an inverted range",
     {"8,70", "7,10", "0,20", "0", "100", "10"},
     "Minimum zakresu pH (8,70) musi być mniejsze od maksimum (7,10).\r\n"
     "Ustawienia nie zostały wysłane."},
    {"an empty range",
     {"7.10", "7,10", "0,20", "0", "100", "10"},
     "Minimum zakresu pH (7,10) musi być mniejsze od maksimum (7,10).\r\n"
     "Ustawienia nie zostały wysłane."},
    {"equal once rounded as sent",
     {"7,105", "7,11", "0,20", "0", "100", "10"},
     "Minimum zakresu pH (7,11) musi być mniejsze od maksimum (7,11).\r\n"
     "Ustawienia nie zostały wysłane."},
    {"inverted once limited as sent",
     {"9,50", "3", "0,20", "0", "100", "10"},
     "Minimum zakresu pH (8,70) musi być mniejsze od maksimum (4,10).\r\n"
     "Ustawienia nie zostały wysłane."},
};

class SettingsRefusalTest : public SettingsSpinEdits,
                            public ::testing::WithParamInterface<RefusalCase> {
protected:
    // The spin edits are listed in the same order as Texts; a different order would type each text
    // into the wrong field.
    void typeAll(const Texts& texts) {
        SpinEdit* spins[] = {&phMinimum, &phMaximum, &margin, &kh, &brightness, &contrast};
        for (std::size_t i = 0; i < texts.size(); ++i)
            type(*spins[i], texts[i]);
    }
};

TEST_P(SettingsRefusalTest, RefusesWhatTheDeviceMustNotGet) {
    const RefusalCase& c = GetParam();
    typeAll(c.typed);
    // With Device as the destination, every refusal ends in "nie zostały wysłane". The streamed
    // *refusal is evaluated only when the expectation fails, which happens only when a message
    // came back.
    const auto refusal = settingsRefusal(editors, SettingsDestination::Device);
    if (c.refusal)
        EXPECT_EQ(refusal, std::string(c.refusal));
    else
        EXPECT_EQ(refusal, std::nullopt) << *refusal;
}

INSTANTIATE_TEST_SUITE_P(Typed, SettingsRefusalTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) {
                             // Test names may hold only letters, digits and underscores, so the
                             // spaces in each case name become underscores.
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

class SettingsRefusalShown : public SettingsSpinEdits {};

// A File destination changes only the closing line to "zapisane". Once KH holds no number, that
// refusal replaces the range refusal, because the number check runs first.
TEST_F(SettingsRefusalShown, ASaveIsRefusedInItsOwnWords) {
    type(phMinimum, "8,00");
    type(phMaximum, "7,99");
    EXPECT_EQ(settingsRefusal(editors, SettingsDestination::File),
              "Minimum zakresu pH (8,00) musi być mniejsze od maksimum (7,99).\r\n"
              "Ustawienia nie zostały zapisane.");
    type(kh, "KH");
    EXPECT_EQ(settingsRefusal(editors, SettingsDestination::File),
              "Pole „Twardość węglanowa wody TWW (KH)” zawiera „KH”, a to nie jest liczba.\r\n"
              "Ustawienia nie zostały zapisane.");
}

// A refusal for text that is no number leaves every field as typed, even 9,50, which lies above
// the minimum's range.
TEST_F(SettingsRefusalShown, ATextThatIsNoNumberLeavesEveryFieldAsTyped) {
    type(phMinimum, "9,50");
    type(phMaximum, "7,1");
    type(contrast, "?");
    ASSERT_TRUE(settingsRefusal(editors, SettingsDestination::Device));
    EXPECT_EQ(shown(phMinimum), "9,50");
    EXPECT_EQ(shown(phMaximum), "7,1");
    EXPECT_EQ(shown(contrast), "?");
}

// A range refusal writes the limited values back into the fields, so they show 8,70 and 7,10, the
// values its message names.
TEST_F(SettingsRefusalShown, AnInvertedRangeShowsTheValuesItNames) {
    type(phMinimum, "9,50");
    type(phMaximum, "7.1");
    ASSERT_TRUE(settingsRefusal(editors, SettingsDestination::Device));
    EXPECT_EQ(shown(phMinimum), "8,70");
    EXPECT_EQ(shown(phMaximum), "7,10");
}

} // namespace
} // namespace tivrel
