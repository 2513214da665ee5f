/*
 * Checks how the property classes turn text into values and values back into text. The cases cover
 * long rounding and clamping at the 32-bit ends, C-locale double parsing, the output, transferred
 * and typed text rules, selection indexing, cloning, and list and named-store lookup. Most tests
 * build properties directly and compare their text, value or index fields with table-driven
 * expectations. Tests that switch LC_NUMERIC to a decimal-comma locale set it back to "C", so
 * later tests read numbers in the C locale.
 */
#include "analysis/property.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>

#include "analysis/comma_locale_test_support.h"
#include "analysis/transferred_value.h"

// Halves round toward positive infinity, so 2.5 gives 3 but -2.5 gives -2. Leading spaces are
// skipped, a non-numeric tail is ignored, and text with no number gives 0.
TEST(PropertyLong, ParsesTheNearestIntegerHalvesUpward) {
    struct Case {
        const char* text;
        long expected;
    };
    const Case cases[] = {{"2.5", 3},   {"-2.5", -2},  {"abc", 0},
                          {"  17", 17}, {"12xyz", 12}, {"", 0}};
    for (const Case& c : cases) {
        PropertyLong p("n", c.text);
        EXPECT_EQ(p.GetValue(), c.expected) << c.text;
    }
}

// A text starting with "=" is kept without touching the value: after SetText("=2*3") the value
// stays 5, and SetValue(9) changes the value but leaves that text in place.
TEST(PropertyLong, FormulaTextKeepsTheValue) {
    PropertyLong p("n", 5L);
    EXPECT_EQ(p.text, "5");
    p.SetText("=2*3");
    EXPECT_EQ(p.GetValue(), 5);
    p.SetValue(9);
    EXPECT_EQ(p.text, "=2*3");
    EXPECT_EQ(p.GetValue(), 9);
}

// Only a prefix in C-locale form is read, so "0.05abc" reads 0.05, while "=0.5" and "0,5" read 0
// because reading stops at "=" or ",".
TEST(PropertyDouble, ReadsTheLongestNumericPrefixInTheCLocale) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"0.05abc", 0.05}, {"", 0.0}, {"1e-3", 1e-3}, {"=0.5", 0.0}, {"0,5", 0.0}};
    // A user locale with a decimal comma must not change how texts are read.
    const bool german = test_locale::MakeGermanLocaleAvailable();
    // When no comma locale can be made, the cases still run in the current locale.
    if (german) std::setlocale(LC_NUMERIC, test_locale::kGerman);
    for (const Case& c : cases) {
        PropertyDouble p("x", c.text, false);
        EXPECT_EQ(p.GetValue(), c.expected) << c.text;
    }
    // Restores LC_NUMERIC so the tests that follow are not read with a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
}

// SetValue writes a text that reads back exactly: 1/3 becomes sixteen significant digits, and
// GetValue returns that same double.
TEST(PropertyDouble, SetValueStoresWhatTheTextShows) {
    PropertyDouble p("x", 0.1, false);
    EXPECT_EQ(p.text, "0.1");
    EXPECT_EQ(p.GetValue(), 0.1);
    p.SetValue(1.0 / 3.0);
    EXPECT_EQ(p.text, "0.3333333333333333");
    EXPECT_EQ(p.GetValue(), 0.3333333333333333);
}

// With the integral flag set, values round to whole numbers (12345.6 gives 12346, and -0.4 gives
// "0" rather than "-0") until 1e12 switches to exponent form. Otherwise 99.5 and 0.5 are padded to
// seven decimals while 0.01 and 123.456 are not, 1e-5 goes to exponent form, and zero digits turns
// 2.5 into "2".
TEST(PropertyDouble, SetValueWithDigitsFollowsTheOutputRules) {
    struct Case {
        double v;
        int digits;
        bool integral;
        const char* text;
    };
    const Case cases[] = {
        {12345.6, 7, true, "12346"},
        {999999999999.4, 7, true, "999999999999"},
        {1e12, 7, true, "1e+12"},
        {0.0, 7, true, "0"},
        {-0.4, 7, true, "0"},
        {100.0, 7, false, "100"},
        {99.5, 7, false, "99.5000000"},
        {0.5, 7, false, "0.5000000"},
        {0.01, 7, false, "0.01"},
        {-0.5, 7, false, "-0.5000000"},
        {123.456, 7, false, "123.456"},
        {0.00001, 7, false, "1e-05"},
        {0.677031534, 7, false, "0.6770315"},
        {2.5, 0, false, "2"},
    };
    for (const Case& c : cases) {
        // The text comes from the digits constructor itself, not from a later SetValue.
        PropertyDouble p("x", c.v, c.digits, c.integral);
        EXPECT_EQ(p.text, c.text) << c.v;
    }
    // The stored value follows the shown text: 0.6770315341 with seven digits reads back as
    // 0.6770315, not the full double.
    PropertyDouble shown("x", 0.6770315341, 7, false);
    EXPECT_EQ(shown.GetValue(), 0.6770315);
}

// The value an output shows, and the smallest it can show at or above a
// value: a search that must not show an answer rounded below a jump of its
// step function takes the latter. Across the switch from fixed decimals to
// significant digits and across a decade the next value up is one unit of
// the last digit the value itself shows.
TEST(PropertyDouble, ShownOutputValues) {
    // v is the computed value, shown is what its text shows, and atLeast is the smallest shown
    // value not below v. For example, 0.03245432353613609 shows 0.0324543, which is below v, so
    // atLeast is one unit higher at 0.0324544. By contrast, 0.0099999999 shows 0.01, already above
    // v, so both are 0.01.
    struct Case {
        double v, shown, atLeast;
    };
    const Case cases[] = {
        {0.03245432353613609, 0.0324543, 0.0324544},
        {0.0324543, 0.0324543, 0.0324543},
        {2.16160841442325e-25, 2.161608e-25, 2.161609e-25},
        {1.00177585723039e-53, 1.001776e-53, 1.001776e-53},
        {0.0100000001, 0.01, 0.0100001},
        {0.0099999999, 0.01, 0.01},
        {0.009999999449, 0.009999999, 0.01},
        {9.9999994e-06, 9.999999e-06, 1e-05},
        {99.99999994, 99.9999999, 100.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownOutputValue(c.v), c.shown) << c.v;
        EXPECT_EQ(ShownOutputAtLeast(c.v), c.atLeast) << c.v;
    }
}

// A transferred value keeps seven decimals where they lose nothing, and
// seven significant digits where the decimals would round some away; either
// text reads back as the number it shows.
TEST(PropertyDouble, TransferredValueTexts) {
    struct Case {
        double v;
        const char* text;
    };
    // The error in 0.51 - 0.5 vanishes into "0.0100000". Seven decimals would round 0.09999999 to
    // 0.1, so seven significant digits are kept instead.
    const Case cases[] = {
        {0.7, "0.7000000"},
        {0.51 - 0.5, "0.0100000"},
        {0.25, "0.2500000"},
        {-0.49, "-0.4900000"},
        {0.0, "0.0000000"},
        {12345678.9, "12345678.9000000"},
        {1.23456789, "1.2345679"},
        {0.12345678, "0.1234568"},
        {0.09999999, "0.09999999"},
        {3e-8, "3e-08"},
        {0.0000123456, "1.23456e-05"},
        {0.5000123456 - 0.5, "1.23456e-05"},
        {-0.012345678, "-0.01234568"},
        {1e-150, "1e-150"},
    };
    for (const Case& c : cases) EXPECT_EQ(TransferredValueText(c.v), c.text) << c.v;
}

// A value that arrives as typed keeps every digit it has: seven decimals
// where they hold it, else the fewest significant digits, seven to
// seventeen, that read back as it.
TEST(PropertyDouble, TypedValueTexts) {
    struct Case {
        double v;
        const char* text;
    };
    // Unlike the transferred text, 0.51 - 0.5 here keeps its floating error in full as
    // "0.010000000000000009".
    const Case cases[] = {
        {0.07, "0.0700000"},
        {0.987654321, "0.987654321"},
        {1.23456789e-6, "1.23456789e-06"},
        {3e-8, "3e-08"},
        {0.123456789012, "0.123456789012"},
        {12345678.9, "12345678.9000000"},
        {0.51 - 0.5, "0.010000000000000009"},
        {1.0 / 3.0, "0.3333333333333333"},
        {-0.49, "-0.4900000"},
    };
    for (const Case& c : cases) EXPECT_EQ(TypedValueText(c.v), c.text) << c.v;
}

TEST(PropertySelection, ParseSelectAndValidity) {
    PropertySelection s("tails");
    for (const char* o : {"A", "B", "A"}) s.AddOption(o);
    // SetText takes the last option equal to the text, so index 2 of "A", "B", "A", while
    // SelectText takes the first.
    s.SetText("A");
    EXPECT_EQ(s.index, 2);  // the last match
    s.SelectText("A");
    EXPECT_EQ(s.index, 0);  // the first match
    EXPECT_TRUE(s.IsSelectionValid());

    // A failed SelectText sets index to -1 but keeps the old text. EnsureValidSelection then
    // reselects "A" at index 0, and a second call, with the selection now valid, returns its
    // argument.
    s.SelectText("missing");
    EXPECT_EQ(s.index, -1);
    EXPECT_EQ(s.text, "A");
    EXPECT_FALSE(s.IsSelectionValid());
    EXPECT_EQ(s.EnsureValidSelection("x"), "A");
    EXPECT_EQ(s.index, 0);
    EXPECT_EQ(s.EnsureValidSelection("x"), "x");

    // Indices wrap modulo the option count: 5 mod 3 gives index 2, and GetOption(4) gives 4 mod 3
    // = 1, which is "B".
    EXPECT_EQ(s.SetIndex(5), 1);
    EXPECT_EQ(s.index, 2);
    EXPECT_EQ(s.text, "A");
    EXPECT_EQ(s.GetOption(4), "B");

    // With no options there is nothing to select, so the result is an empty string and index stays
    // -1.
    PropertySelection empty("none");
    EXPECT_EQ(empty.EnsureValidSelection("x"), "");
    EXPECT_EQ(empty.index, -1);
}

TEST(Property, ClonesKeepClassAndMembers) {
    PropertyExDouble ex("Effect size w", 0.3, false);
    ex.testId = 401;
    ex.SetHelpText("help");
    // Clone keeps the dynamic class, as GetType 7 for PropertyExDouble and 2 for PropertySelection
    // show, together with inherited and own members.
    std::unique_ptr<Property> copy(ex.Clone());
    EXPECT_EQ(copy->GetType(), 7);
    auto* exCopy = dynamic_cast<PropertyExDouble*>(copy.get());
    ASSERT_NE(exCopy, nullptr);
    EXPECT_EQ(exCopy->testId, 401);
    EXPECT_EQ(exCopy->value, 0.3);
    EXPECT_EQ(exCopy->helpText, "help");
    EXPECT_EQ(exCopy->name, "Effect size w");

    PropertySelection sel("s");
    sel.AddOption("x");
    sel.AddOption("y");
    sel.SelectText("y");
    std::unique_ptr<Property> selCopy(sel.Clone());
    EXPECT_EQ(selCopy->GetType(), 2);
    EXPECT_EQ(static_cast<PropertySelection*>(selCopy.get())->index, 1);
    EXPECT_EQ(static_cast<PropertySelection*>(selCopy.get())->options.size(), 2u);

    PropertyLong formula("n", 4L);
    // Assigning text directly bypasses SetText; the clone copies value and text exactly as they
    // stand.
    formula.text = "=1+1";
    std::unique_ptr<Property> longCopy(formula.Clone());
    EXPECT_EQ(static_cast<PropertyLong*>(longCopy.get())->value, 4);  // never re-parsed
    EXPECT_EQ(longCopy->text, "=1+1");
}

TEST(PropertyList, FindIsExactAndCopyToReplaces) {
    PropertyList list;
    list.push_back(new PropertyDouble("Alpha", 0.05, false));
    list.push_back(new PropertyLong("N", 10L));
    // Find compares names exactly, so case and trailing spaces both matter.
    EXPECT_EQ(list.Find("Alpha"), list[0]);
    EXPECT_EQ(list.Find("alpha"), nullptr);
    EXPECT_EQ(list.Find("Alpha "), nullptr);

    int index = 42;
    // FindWithIndex writes the index only on a hit, so a miss leaves 42.
    EXPECT_EQ(list.FindWithIndex("missing", &index), nullptr);
    EXPECT_EQ(index, 42);
    EXPECT_EQ(list.FindWithIndex("N", &index), list[1]);
    EXPECT_EQ(index, 1);

    PropertyList destination;
    destination.push_back(new PropertyString("old", "x"));
    // CopyTo drops the destination's own entry and fills it with fresh copies, different pointers
    // from the source, leaving the source list whole.
    list.CopyTo(destination);
    ASSERT_EQ(destination.size(), 2u);
    EXPECT_EQ(destination[0]->name, "Alpha");
    EXPECT_NE(destination[0], list[0]);
    EXPECT_EQ(destination[1]->text, "10");
    EXPECT_EQ(list.size(), 2u);
}

TEST(NamedStore, GettersAndSetters) {
    PropertyList store;
    long l = 7;
    // A missing name returns false and leaves the output untouched.
    EXPECT_FALSE(GetNamedLong(&store, "k", &l));
    EXPECT_EQ(l, 7);

    SetNamedLong(&store, "k", 3);
    SetNamedDouble(&store, "d", 0.1);
    // An empty string under a new name adds no entry (size stays 2). Once "s" holds "=2*3",
    // setting "" leaves that text, and setting "k" again replaces its value in place.
    SetNamedString(&store, "s", "");
    EXPECT_EQ(store.size(), 2u);
    SetNamedString(&store, "s", "=2*3");
    SetNamedString(&store, "s", "");
    SetNamedLong(&store, "k", 4);

    double d = 0.0;
    std::string s;
    EXPECT_TRUE(GetNamedLong(&store, "k", &l));
    EXPECT_TRUE(GetNamedDouble(&store, "d", &d));
    EXPECT_TRUE(GetNamedString(&store, "s", &s));
    EXPECT_EQ(l, 4);
    EXPECT_EQ(d, 0.1);
    EXPECT_EQ(s, "=2*3");
    EXPECT_EQ(store.size(), 3u);
}

TEST(PropertySelection, EmptyOrUnselectedSelectionsAnswerWithoutFault) {
    PropertySelection none("s");
    EXPECT_EQ(none.GetOption(3), "");
    // With no options, GetOption gives "" and SetIndex returns 0, leaving index at -1.
    EXPECT_EQ(none.SetIndex(2), 0);
    EXPECT_EQ(none.index, -1);
    EXPECT_EQ(none.GetSelectedText(), "");

    PropertySelection s("s");
    for (const char* o : {"A", "B", "C"}) s.AddOption(o);
    s.SelectText("D");
    EXPECT_EQ(s.index, -1);
    EXPECT_EQ(s.GetSelectedText(), "");
    // Negative indices wrap too: -1 gives the last option "C", and -4 gives -4 + 6 = 2.
    EXPECT_EQ(s.GetOption(-1), "C");
    s.SetIndex(-4);
    EXPECT_EQ(s.index, 2);
}

TEST(PropertyLong, NumbersBeyondTheIntegerRangeAreHeldAtItsEnds) {
    struct Case {
        const char* text;
        long expected;
    };
    // Texts beyond the long range clamp to 2147483647 or -2147483648 and NaN reads 0. Rounding
    // halves upward keeps "-2147483648.5" at the lower end.
    const Case cases[] = {{"1e30", 2147483647L},
                          {"-1e30", -2147483648L},
                          {"nan", 0},
                          {"2147483647.4", 2147483647L},
                          {"-2147483648.5", -2147483648L}};
    for (const Case& c : cases) {
        PropertyLong p("n", c.text);
        EXPECT_EQ(p.GetValue(), c.expected) << c.text;
    }
    long out = 7;
    // RoundToWhole refuses a value that rounds past the maximum, and NaN, leaving out at 7; -2.5
    // rounds upward to -2.
    EXPECT_FALSE(RoundToWhole(2147483647.5, &out));
    EXPECT_FALSE(RoundToWhole(std::nan(""), &out));
    EXPECT_EQ(out, 7);
    EXPECT_TRUE(RoundToWhole(-2.5, &out));
    EXPECT_EQ(out, -2);
}

TEST(PropertyDouble, TextsAreWrittenWithADecimalPointInAnyLocale) {
    // Without a decimal-comma locale there is nothing to check, so the test is skipped.
    if (!test_locale::MakeGermanLocaleAvailable())
        GTEST_SKIP() << "no locale with a decimal comma can be made";
    ASSERT_NE(std::setlocale(LC_NUMERIC, test_locale::kGerman), nullptr);
    PropertyDouble digits("x", 0.5, 7, false);
    PropertyDouble plain("y", 0.25, false);
    // Both texts were written while the comma locale was active; only the comparisons run after
    // the reset.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(digits.text, "0.5000000");
    EXPECT_EQ(plain.text, "0.25");
    EXPECT_EQ(plain.GetValue(), 0.25);
}
