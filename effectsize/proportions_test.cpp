// The proportion panels' plain parts: the value field and the derived
// proportion against R (plogis/qlogis for the odds ratio, in
// verification/panels), the worked cases, the checks, the store and the plan.

#include "effectsize/proportions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "analysis/property.h"

namespace {

using namespace effectsize;
using namespace effectsize::proportions;

Inputs Make(const char* p1, const char* p2, const char* value, int mode) {
    Inputs inputs;
    inputs.text = {p1, p2, value};
    inputs.calcMode = mode;
    return inputs;
}

struct Row {
    int mode;
    double base, value, derived, valueBack;
};

std::vector<Row> ReadRows() {
    std::ifstream in(QUORIX_SOURCE_DIR "/verification/panels/proportions.csv");
    std::vector<Row> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        for (char& c : line) c = c == ',' ? ' ' : c;
        std::istringstream fields(line);
        Row row{};
        fields >> row.mode >> row.base >> row.value >> row.derived >> row.valueBack;
        rows.push_back(row);
    }
    return rows;
}

std::string Text(double x) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", x);
    return buffer;
}

TEST(Proportions, DerivedProportionAndValueAgreeWithR) {
    const std::vector<Row> rows = ReadRows();
    ASSERT_EQ(rows.size(), 12u);
    for (const Roles* roles : {&kOneProportion, &kTwoProportions}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << roles->storePrefix << " mode " << row.mode
                                              << " base " << row.base << " value " << row.value);
            Inputs inputs;
            inputs.calcMode = row.mode;
            inputs.text[roles->base] = Text(row.base);
            inputs.text[kValue] = Text(row.value);
            ASSERT_FALSE(UpdateDerived(&inputs, *roles).has_value());
            // Shown with 7 significant digits.
            EXPECT_NEAR(Value(inputs, roles->derived), row.derived, 5e-7 * row.derived + 1e-300);

            inputs.text[roles->derived] = Text(row.derived);
            ASSERT_FALSE(UpdateValue(&inputs, *roles).has_value());
            EXPECT_NEAR(Value(inputs, kValue), row.valueBack, 5e-7 * std::fabs(row.valueBack));
        }
    }
}

TEST(Proportions, WorkedCases) {
    // Defaults: the value field shows the odds ratio 11/9.
    Inputs inputs;
    EXPECT_FALSE(UpdateValue(&inputs, kOneProportion).has_value());
    EXPECT_EQ(inputs.text[kValue], "1.222222");
    EXPECT_FALSE(UpdateDerived(&inputs, kOneProportion).has_value());
    EXPECT_EQ(inputs.text[kP2], "0.55");
    EXPECT_NEAR(ComputeG(inputs), 0.05, 1e-15);

    // Difference 0.7 from P1 0.5 leads to 1.2: clamped to 1, the value field
    // recomputed, g = 0.5.
    inputs = Make("0.5", "0.55", "0.7", kDifference);
    EXPECT_EQ(UpdateDerived(&inputs, kOneProportion), std::string(kOneProportion.clampMessage));
    EXPECT_EQ(inputs.text[kP2], "1");
    EXPECT_EQ(inputs.text[kValue], "0.5");
    EXPECT_EQ(ComputeG(inputs), 0.5);
    // Below 0 the lower end.
    inputs = Make("0.5", "0.55", "0.25", kRatio);
    inputs.text[kValue] = "-2";
    EXPECT_TRUE(UpdateDerived(&inputs, kOneProportion).has_value());
    EXPECT_EQ(inputs.text[kP2], "0");
    EXPECT_EQ(inputs.text[kValue], "0");

    // A negative odds ratio leads above 1 however large it is: -1e17 and
    // beyond, where the formula rounds to exactly 1, are clamped with the
    // message as -5 is, in either panel.
    for (const Roles* roles : {&kOneProportion, &kTwoProportions}) {
        for (const char* odds : {"-5", "-1e16", "-1e17", "-1e100", "-1e308"}) {
            SCOPED_TRACE(std::string(roles->storePrefix) + " " + odds);
            inputs = Make("0.5", "0.5", odds, kOddsRatio);
            EXPECT_EQ(UpdateDerived(&inputs, *roles), std::string(roles->clampMessage));
            EXPECT_EQ(inputs.text[roles->derived], "1");
        }
    }

    // Ratio with P1 = 0: the message, and the value field shows 1.
    inputs = Make("0", "0.3", "2", kRatio);
    EXPECT_EQ(UpdateValue(&inputs, kOneProportion),
              std::string("Ratio P2/P1 not defined for P1=0"));
    EXPECT_EQ(inputs.text[kValue], "1");

    // From odds ratio 1.5 to difference: P2 follows the odds ratio first.
    inputs = Make("0.5", "0.55", "1.5", kOddsRatio);
    EXPECT_TRUE(SwitchMode(&inputs, kOneProportion, kDifference).empty());
    EXPECT_EQ(inputs.text[kP2], "0.6");
    EXPECT_EQ(inputs.text[kValue], "0.1");
    EXPECT_EQ(inputs.calcMode, kDifference);
}

// A proportion the user typed is a source: the value field follows it, and
// nothing derives it again from the value's seven digits (Fisher's P1 0.7
// against P2 0.6 would come back as 0.7000001 from the odds ratio 1.555556,
// the binomial test's P2 0.51 as 0.5099999). Every proportion 0.01-0.99 and
// small ones seven decimals would round away, in every mode, both panels.
TEST(Proportions, ATypedProportionIsNeverDerivedAgainFromTheValueField) {
    std::vector<std::string> typed = {"3e-8", "0.0000123456", "0.5000123456", "0.50"};
    for (int k = 1; k <= 99; ++k) {
        char text[8];
        std::snprintf(text, sizeof text, "0.%02d", k);
        typed.push_back(text);
    }
    for (const Roles* roles : {&kOneProportion, &kTwoProportions}) {
        for (int mode : {kDifference, kRatio, kOddsRatio}) {
            for (const std::string& p : typed) {
                SCOPED_TRACE(::testing::Message()
                             << roles->storePrefix << " mode " << mode << " typed " << p);
                Inputs inputs;
                inputs.calcMode = mode;
                inputs.text[roles->base] = roles == &kOneProportion ? "0.5" : "0.6";
                inputs.text[roles->derived] = p;
                ASSERT_FALSE(UpdateValue(&inputs, *roles).has_value());
                const std::string value = inputs.text[kValue];
                EXPECT_FALSE(UpdateDerived(&inputs, *roles).has_value());
                EXPECT_TRUE(SwitchMode(&inputs, *roles, mode).empty());
                EXPECT_EQ(inputs.text[roles->derived], p);
                EXPECT_EQ(inputs.text[kValue], value);
            }
        }
    }
    // A value the proportions do not give to seven digits still moves the
    // derived proportion: odds ratio 1.555555 is not 14/9 = 1.555556.
    Inputs inputs = Make("0.7", "0.6", "1.555555", kOddsRatio);
    EXPECT_FALSE(UpdateDerived(&inputs, kTwoProportions).has_value());
    EXPECT_EQ(inputs.text[kP1], "0.6999999");
}

// A proportion derived from a typed value carries the digits that give the
// value back: seven alone turn g = 3e-8 from 0.5 into 0.5 (g 0), and an odds
// ratio of 0.5 into 0.4999999 at the next click on its mode, which then
// keeps the value as typed.
TEST(Proportions, ADerivedProportionGivesTheTypedValueBack) {
    const struct {
        const Roles* roles;
        int mode;
        const char* base;
        const char* value;
        const char* derived;
    } cases[] = {
        {&kOneProportion, kDifference, "0.5", "3e-8", "0.50000003"},
        {&kOneProportion, kDifference, "0.5", "1.23456789e-6", "0.500001234568"},
        {&kOneProportion, kDifference, "0.5", "0.1", "0.6"},
        {&kOneProportion, kOddsRatio, "0.5", "0.5", "0.33333333"},
        {&kOneProportion, kOddsRatio, "0.5", "0.75", "0.42857143"},
        {&kOneProportion, kOddsRatio, "0.5", "0.50", "0.33333333"},
        {&kTwoProportions, kDifference, "0.3", "2e-9", "0.300000002"},
        {&kTwoProportions, kOddsRatio, "0.6", "1.555555", "0.6999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.roles->storePrefix << " " << c.value);
        Inputs inputs;
        inputs.calcMode = c.mode;
        inputs.text[c.roles->base] = c.base;
        inputs.text[c.roles->derived] = "0.55";
        inputs.text[kValue] = c.value;
        EXPECT_FALSE(UpdateDerived(&inputs, *c.roles).has_value());
        EXPECT_EQ(inputs.text[c.roles->derived], c.derived);
        EXPECT_TRUE(SwitchMode(&inputs, *c.roles, c.mode).empty());
        EXPECT_EQ(inputs.text[kValue], c.value);
        EXPECT_EQ(inputs.text[c.roles->derived], c.derived);
    }
    Inputs g = Make("0.5", "0.55", "3e-8", kDifference);
    UpdateDerived(&g, kOneProportion);
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", ComputeG(g));
    EXPECT_STREQ(text, "3e-08");
}

// A base that leaves the mode's value undefined (0, 1 for the odds, or so
// small that the ratio overflows) moves nothing: the value field's stand-in
// 1 says nothing of the other proportion, which stays as typed.
TEST(Proportions, ABaseThatLeavesTheValueUndefinedMovesNothing) {
    const struct {
        const Roles* roles;
        Inputs inputs;
    } cases[] = {
        {&kOneProportion, Make("1e-310", "0.55", "1", kOddsRatio)},
        {&kOneProportion, Make("1e-310", "0.55", "1", kRatio)},
        {&kOneProportion, Make("0", "0.55", "1", kRatio)},
        {&kOneProportion, Make("1", "0.55", "1", kOddsRatio)},
        {&kTwoProportions, Make("0.6", "1e-310", "1", kOddsRatio)},
    };
    for (auto c : cases) {
        SCOPED_TRACE(::testing::Message() << c.inputs.text[kP1] << " " << c.inputs.text[kP2]);
        const Inputs typed = c.inputs;
        EXPECT_FALSE(UpdateDerived(&c.inputs, *c.roles).has_value());
        EXPECT_EQ(c.inputs.text, typed.text);
    }
    EXPECT_EQ(ComputeG(Make("1e-310", "0.55", "1", kOddsRatio)), 0.55);
    // A derived proportion of 1 leaves the odds undefined too, but the base
    // does not: a typed odds ratio still moves it.
    Inputs one = Make("0.5", "1", "3", kOddsRatio);
    EXPECT_FALSE(UpdateDerived(&one, kOneProportion).has_value());
    EXPECT_EQ(one.text[kP2], "0.75");
}

TEST(Proportions, TwoProportionsDeriveP1FromP2AsTheirCaptionsSay) {
    // "ratio P1/P2" of 2 with P2 0.3 gives P1 0.6; P2 stays.
    Inputs inputs = Make("0.5", "0.3", "2", kRatio);
    EXPECT_FALSE(UpdateDerived(&inputs, kTwoProportions).has_value());
    EXPECT_EQ(inputs.text[kP1], "0.6");
    EXPECT_EQ(inputs.text[kP2], "0.3");
    EXPECT_EQ(ComputeP1(inputs), 0.6);
    // "difference P1 - P2"
    inputs = Make("0.45", "0.3", "0", kDifference);
    UpdateValue(&inputs, kTwoProportions);
    EXPECT_EQ(inputs.text[kValue], "0.15");
    // Clamping names P1.
    inputs.text[kValue] = "0.9";
    EXPECT_EQ(UpdateDerived(&inputs, kTwoProportions), std::string(kTwoProportions.clampMessage));
    EXPECT_NE(std::string(kTwoProportions.clampMessage).find("proportion P1\n"), std::string::npos);
    EXPECT_EQ(inputs.text[kP1], "1");
    EXPECT_EQ(inputs.text[kValue], "0.7");
}

TEST(Proportions, DegenerateRatiosShowAMessageNotInfOrNan) {
    struct Case {
        const Roles* roles;
        Inputs inputs;
        const char* message;
    };
    const Case cases[] = {
        {&kOneProportion, Make("0", "0.5", "", kOddsRatio), kOneProportion.oddsUndefinedMessage},
        {&kOneProportion, Make("1", "0.5", "", kOddsRatio), kOneProportion.oddsUndefinedMessage},
        {&kOneProportion, Make("0.4", "1", "", kOddsRatio), kOneProportion.oddsUndefinedMessage},
        {&kOneProportion, Make("4e-324", "0.5", "", kRatio), kOneProportion.ratioUndefinedMessage},
        {&kTwoProportions, Make("0.5", "0", "", kRatio), kTwoProportions.ratioUndefinedMessage},
        {&kTwoProportions, Make("1", "0.5", "", kOddsRatio), kTwoProportions.oddsUndefinedMessage},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(UpdateValue(&c.inputs, *c.roles), std::string(c.message));
        EXPECT_EQ(c.inputs.text[kValue], "1");
    }
    // An odds ratio of 0 gives a derived proportion of 0.
    Inputs zero = Make("0.5", "0.55", "0", kOddsRatio);
    EXPECT_FALSE(UpdateDerived(&zero, kOneProportion).has_value());
    EXPECT_EQ(zero.text[kP2], "0");
}

TEST(Proportions, CheckNamesTheFieldAndTheMessage) {
    struct Case {
        Inputs inputs;
        int field;
        const char* message;
    };
    const Case cases[] = {
        {Make("1.2", "0.5", "1", kRatio), kP1, kP1RangeMessage},
        {Make("-0.01", "2", "1", kRatio), kP1, kP1RangeMessage},
        {Make("0.5", "1.0000001", "1", kRatio), kP2, kP2RangeMessage},
        {Make("0.5", "1e999", "1", kRatio), kP2, kP2RangeMessage},
        {Make("0.5", "0.5", "1e999", kRatio), kValue, kNotANumberMessage},
        // Text that is not one number is refused, not read as its start.
        {Make("0.5", "0,7", "1", kRatio), kP2, kNotANumberMessage},
        {Make("abc", "1", "2", kRatio), kP1, kNotANumberMessage},
        {Make("", "0.5", "1", kRatio), kP1, kEmptyFieldMessage},
        {Make("0.5", " ", "1", kRatio), kP2, kEmptyFieldMessage},
        {Make("0", "1", "", kDifference), kValue, kEmptyFieldMessage},
        {Make("0.5", "0.5 x", "1", kRatio), kP2, kNotANumberMessage},
        {Make("0", "1", "0,1", kDifference), kValue, kNotANumberMessage},
        // No proportion has negative odds, however near 0.
        {Make("0.5", "0.55", "-1e-320", kOddsRatio), kValue, kNegativeOddsRatioMessage},
        {Make("0.5", "1", "-5", kOddsRatio), kValue, kNegativeOddsRatioMessage},
        // Nor has any pair of proportions a negative ratio, whatever the
        // base.
        {Make("0.5", "0.55", "-1e-320", kRatio), kValue, kOneProportion.negativeRatioMessage},
        {Make("1", "0", "-0.5", kRatio), kValue, kOneProportion.negativeRatioMessage},
        {Make("0.5", "0.55", "-1e308", kRatio), kValue, kOneProportion.negativeRatioMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto error = Check(c.inputs, kOneProportion);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->field, c.field);
        EXPECT_EQ(error->message, c.message);
    }
    // The ends, blanks around a number and an exponent pass.
    EXPECT_FALSE(Check(Make("0", "1", " 2 ", kDifference), kOneProportion).has_value());
    EXPECT_FALSE(Check(Make("1e-1", "+.5", "-1.5E+0", kDifference), kOneProportion).has_value());
    // An odds ratio or ratio of 0 is a proportion of 0.
    EXPECT_FALSE(Check(Make("0.5", "0.55", "0", kOddsRatio), kTwoProportions).has_value());
    EXPECT_FALSE(Check(Make("0.5", "0.55", "0", kRatio), kTwoProportions).has_value());
    EXPECT_FALSE(Check(Make("0.5", "0.55", "-0", kRatio), kOneProportion).has_value());
    // Each panel names its own ratio.
    const auto twoRefused = Check(Make("0.5", "0.55", "-1", kRatio), kTwoProportions);
    ASSERT_TRUE(twoRefused.has_value());
    EXPECT_EQ(twoRefused->message, kTwoProportions.negativeRatioMessage);
}

// The base's rule is its text's and the mode's alone: the difference takes
// every proportion; the ratio none of 0 (-0 is 0) nor one whose ratio to a
// proportion up to 1 overflows; the odds ratio none of 1 either, nor one
// whose odds ratio to a proportion below 1 overflows (the bounds by exact
// arithmetic in verification/proportions_base). The same whatever the
// other proportion and the value, on the base of each panel; the derived
// proportion's rule is its range alone.
TEST(Proportions, TheBaseRuleIsTheModesAndTheBasesAlone) {
    const struct {
        const char* base;
        bool ratioTakes;
        bool oddsTakes;
    } rows[] = {
        {"-0", false, false},     {"0", false, false},        {"4.9e-324", false, false},
        {"1e-310", false, false}, {"5.5e-309", false, false}, {"5.6e-309", true, false},
        {"5e-293", true, false},  {"5.1e-293", true, true},   {"1", true, false},
        {"0.5", true, true},      {"0.9999999", true, true},
    };
    for (const Roles* roles : {&kOneProportion, &kTwoProportions}) {
        for (const auto& row : rows) {
            for (const char* other : {"0.55", "0", "1", "0.9999999999999999"}) {
                SCOPED_TRACE(std::string(roles->storePrefix) + " base " + row.base + ", other " +
                             other);
                for (const int mode : {kDifference, kRatio, kOddsRatio}) {
                    Inputs inputs = Make("0.5", "0.5", "abc", mode);
                    inputs.text[roles->base] = row.base;
                    inputs.text[roles->derived] = other;
                    const bool takes = mode == kDifference ? true
                                       : mode == kRatio    ? row.ratioTakes
                                                           : row.oddsTakes;
                    const auto error = CheckField(inputs, *roles, roles->base);
                    EXPECT_EQ(!error, takes) << "mode " << mode;
                    if (error) {
                        EXPECT_EQ(error->field, roles->base);
                        EXPECT_EQ(error->message,
                                  std::string(mode == kRatio ? roles->ratioUndefinedMessage
                                                             : roles->oddsUndefinedMessage));
                        // The whole check refuses the base before the value.
                        const auto whole = Check(inputs, *roles);
                        ASSERT_TRUE(whole.has_value());
                        EXPECT_EQ(whole->field, roles->base);
                    }
                    EXPECT_FALSE(CheckField(inputs, *roles, roles->derived).has_value());
                }
            }
        }
    }
    // A base taken leaves only a derived proportion of 1 without an odds
    // ratio.
    Inputs edge = Make("5.1e-293", "0.9999999999999999", "1", kOddsRatio);
    EXPECT_FALSE(UpdateValue(&edge, kOneProportion).has_value());
    edge = Make("5.1e-293", "1", "1", kOddsRatio);
    EXPECT_EQ(UpdateValue(&edge, kOneProportion), std::string(kOneProportion.oddsUndefinedMessage));
}

// A typed -0 is 0: no field derived from it shows "-0".
TEST(Proportions, NoFieldShowsMinusZero) {
    const struct {
        Inputs inputs;
        bool derive;
        Field field;
    } rows[] = {
        {Make("0", "-0", "1", kDifference), false, kValue},
        {Make("0.5", "-0", "1", kRatio), false, kValue},
        {Make("0.5", "-0", "1", kOddsRatio), false, kValue},
        {Make("-0", "0.55", "-0", kDifference), true, kP2},
        {Make("0.5", "0.55", "-0", kRatio), true, kP2},
        {Make("0.5", "0.55", "-0", kOddsRatio), true, kP2},
    };
    for (auto row : rows) {
        SCOPED_TRACE(row.inputs.text[kP1] + " " + row.inputs.text[kP2] + " " +
                     row.inputs.text[kValue]);
        if (row.derive) {
            UpdateDerived(&row.inputs, kOneProportion);
        } else {
            UpdateValue(&row.inputs, kOneProportion);
        }
        EXPECT_EQ(row.inputs.text[row.field], "0");
    }
}

TEST(Proportions, StoreKeepsNumbersUnderTheirKeysAndEmptiedFields) {
    for (const Roles* roles : {&kOneProportion, &kTwoProportions}) {
        SCOPED_TRACE(roles->storePrefix);
        PropertyList store;
        Save(Make("0.2", "0.3", "9", kRatio), *roles, &store);
        const std::string prefix = roles->storePrefix;
        double p0 = 0, p1 = 0;
        long mode = -1;
        ASSERT_TRUE(GetNamedDouble(&store, (prefix + "_p0").c_str(), &p0));
        ASSERT_TRUE(GetNamedDouble(&store, (prefix + "_p1").c_str(), &p1));
        ASSERT_TRUE(GetNamedLong(&store, (prefix + "_cm").c_str(), &mode));
        // p0 is the given proportion: P1 of the one-proportion panel, P2 of
        // the two-proportions panel.
        EXPECT_EQ(p0, roles == &kOneProportion ? 0.2 : 0.3);
        EXPECT_EQ(p1, roles == &kOneProportion ? 0.3 : 0.2);
        EXPECT_EQ(mode, kRatio);

        Inputs back;
        Restore(&store, *roles, &back);
        EXPECT_EQ(back.text[kP1], "0.2");
        EXPECT_EQ(back.text[kP2], "0.3");
        EXPECT_EQ(back.calcMode, kRatio);

        // An emptied edit comes back empty, not as 0.0000000.
        Save(Make("", "0.3", "9", kDifference), *roles, &store);
        Restore(&store, *roles, &back);
        EXPECT_EQ(back.text[kP1], "");
        EXPECT_EQ(back.text[kP2], "0.3");

        // A text that is not one number comes back as typed, for the checks
        // to refuse, not as the number it starts with.
        Save(Make("0,7", "abc", "9", kDifference), *roles, &store);
        Restore(&store, *roles, &back);
        EXPECT_EQ(back.text[kP1], "0,7");
        EXPECT_EQ(back.text[kP2], "abc");
        Save(Make("0.7", "abc", "9", kDifference), *roles, &store);
        Restore(&store, *roles, &back);
        EXPECT_EQ(back.text[kP1], "0.7");
        // Numbers beyond the range come back as written, not as a 301-digit
        // decimal or "inf".
        Save(Make("1e300", "1e999", "9", kDifference), *roles, &store);
        Restore(&store, *roles, &back);
        EXPECT_EQ(back.text[kP1], "1e300");
        EXPECT_EQ(back.text[kP2], "1e999");

        PropertyList empty;
        Inputs untouched;
        Restore(&empty, *roles, &untouched);
        EXPECT_EQ(untouched.text, Inputs{}.text);
    }
}

TEST(Proportions, PlanWritesTheGivenProportionWithTheSkipThenTheEffect) {
    const TransferPlan one = PlanTransfer(Make("0.4", "0.6", "", kRatio), kOneProportion, 0.2);
    ASSERT_EQ(one.writes.size(), 1u);
    EXPECT_EQ(one.writes[0].label, "Constant proportion");
    EXPECT_EQ(one.writes[0].value, 0.4);
    EXPECT_EQ(one.writes[0].skipWithin, 1e-10);
    EXPECT_EQ(one.effectSize, 0.2);

    const TransferPlan two = PlanTransfer(Make("0.4", "0.6", "", kRatio), kTwoProportions, 0.4);
    ASSERT_EQ(two.writes.size(), 1u);
    EXPECT_EQ(two.writes[0].label, "Proportion p2");
    EXPECT_EQ(two.writes[0].value, 0.6);
    EXPECT_EQ(two.writes[0].skipWithin, 1e-10);
    EXPECT_EQ(two.effectSize, 0.4);
}

}  // namespace
