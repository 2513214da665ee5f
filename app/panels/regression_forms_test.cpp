// The regression effect-size forms: binding of the input modes and the
// shown results, the focus on the field the check names, the transfer
// through a fake host, the store, and the way a user reaches them from the
// main window.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <cmath>
#include <memory>
#include <utility>

#include "analysis/ids.h"
#include "analysis/parameter_names.h"
#include "app/panels/panel_test_support.h"
#include "app/panels/regression_slope_form.h"
#include "app/panels/regression_special_form.h"
#include "app/panels/two_intercepts_form.h"
#include "app/panels/two_slopes_form.h"
#include "app/widgets/ui_helpers.h"
#include "platform/widget_test_main.h"

namespace {

namespace rg = effectsize::regression;

using FakeHost = panel_test::PairFakeHost;
using panel_test::PressKey;

using Writes = std::vector<std::pair<std::string, double>>;

// The writes a transfer made, each value to within a few units in the last
// place: the panel hands over computed values unrounded.
void ExpectWrites(const Writes& made, const Writes& expected) {
    // Stops before indexing when the counts differ, so the loop below never reads past the end of
    // either vector.
    ASSERT_EQ(made.size(), expected.size());
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].first, expected[i].first);
        // The bound scales with the expected value, about two double epsilons of it, so an
        // expected zero passes only on an exact match; the streamed name shows which write was
        // off.
        EXPECT_NEAR(made[i].second, expected[i].second, 4e-16 * expected[i].second)
            << made[i].first;
    }
}

// One form on the fake host, created as the drawer creates it.
template <class Form>
class RegressionForm : public ::testing::Test {
  protected:
    // Tests set the host's values before calling this, because the form picks up what the host
    // shows when it is created: the ratio and intercept checks after opening depend on that order.
    void Open() {
        form = std::make_unique<Form>(&host);
        // A failing ASSERT here returns only from Open, not from the calling test.
        ASSERT_TRUE(form->Create(nullptr, QPoint(0, 0)));
        // Showing and activating the form lets the isVisible checks reflect only the form's own
        // hiding, since Qt reports a child as hidden while its window is hidden, and gives the
        // focus checks an active window.
        form->show();
        form->activateWindow();
    }

    QString Text(int id) const { return form->ControlText(id); }
    // Replaces an edit's text as a user does, key by key.
    void Type(int id, const char* text) {
        QLineEdit* edit = form->Edit(id);
        // The id is streamed so a missing edit names itself in the failure.
        ASSERT_NE(edit, nullptr) << id;
        panel_test::Type(edit, text);
    }
    void Click(int id) { form->Button(id)->click(); }
    // Chooses an input mode as a user does.
    void ChooseMode(int mode) {
        QComboBox* list = form->List(1176);
        // setCurrentIndex alone never emits activated, which Qt sends only for a user's choice, so
        // the signal is emitted by hand to reproduce a user's pick.
        list->setCurrentIndex(mode);
        emit list->activated(mode);
    }
    // A calculation that fails: one message, the named edit focused with its
    // text selected, nothing written.
    void ExpectRefusal(int id, const std::string& message) {
        // Cleared so the count checked below covers only this click.
        dialogs.messages.clear();
        // The sizes before the click are kept so the checks below show the refusal appended
        // nothing, whatever earlier steps wrote.
        const size_t effects = host.effectSizes.size();
        const size_t writes = host.writes.size();
        Click(CEffectSizePanel::kTransferButtonId);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, ToDisplayLabel(message));
        EXPECT_EQ(form->focusWidget(), form->Edit(id));
        EXPECT_EQ(form->Edit(id)->selectedText(), form->Edit(id)->text());
        EXPECT_EQ(host.effectSizes.size(), effects);
        EXPECT_EQ(host.writes.size(), writes);
        // A refused calculation leaves no stale effect size on show.
        EXPECT_EQ(Text(CEffectSizePanel::kEffectSizeId), "?");
    }

    // Members are destroyed in reverse order, so the form, built with a pointer to host, goes
    // before the host.
    platform::ScriptedDialogs dialogs;
    FakeHost host;
    std::unique_ptr<Form> form;
};

using OneSlopeForm = RegressionForm<CEff_T_LinRegress>;
using TwoSlopesForm = RegressionForm<CEff_T_LinRegress2G>;
using TwoInterceptsForm = RegressionForm<CEff_T_LinRegress2GI>;
using SpecialForm = RegressionForm<CEff_F_MRC_Special>;

// Opened with the host showing sd x as 1, the first mode's result is the regression the inputs
// give: 0.1732051 is 0.5 times 0.3464102 divided by sd x of 1.
TEST_F(OneSlopeForm, ModesBindTheirEditsAndCarryComputedMembers) {
    host.Show("Std dev $\\sigma$_x", 1.0);
    Open();
    const int* edits = CEff_T_LinRegress::kEditIds;
    EXPECT_EQ(Text(1182), QString::fromUtf8("Correlation \u03c1"));
    // Five modes, the same count the label test loops over.
    EXPECT_EQ(form->List(1176)->count(), 5);
    EXPECT_EQ(form->List(1176)->itemText(3),
              QString::fromUtf8("Residual \u03c3, slope, \u03c3x => \u03c3y"));
    EXPECT_EQ(Text(CEffectSizePanel::kEffectSizeId), "?");
    EXPECT_EQ(Text(1177), "?");

    Click(CEffectSizePanel::kCalculateButtonId);
    EXPECT_EQ(Text(1177), "0.3464102");
    EXPECT_EQ(Text(CEffectSizePanel::kEffectSizeId), "0.1732051");
    // Key-by-key typing is what clears the results; the shown values are not kept once an input
    // changes.
    Type(edits[1], "0.30");  // typing makes both results stale
    EXPECT_EQ(Text(1177), "?");
    EXPECT_EQ(Text(CEffectSizePanel::kEffectSizeId), "?");

    // Mode 4 takes the residual SD, sd x and sd y: sd y is the one computed.
    Click(CEffectSizePanel::kCalculateButtonId);
    // The value typed before the switch and the sd y computed in the previous mode become this
    // mode's inputs.
    ChooseMode(4);
    EXPECT_EQ(Text(1183), QString::fromUtf8("Std dev \u03c3x"));
    EXPECT_EQ(form->Edit(edits[0])->text(), "0.30");
    EXPECT_EQ(form->Edit(edits[2])->text(), "0.3464102");
    EXPECT_FALSE(form->Control(1177)->isVisible());
    EXPECT_EQ(Text(CEffectSizePanel::kEffectSizeId), "?");
    PressKey(form->Edit(edits[2]), Qt::Key_Return);  // Enter calculates
    // Back to the slope, up to the 7 digits sd y was carried with.
    EXPECT_NEAR(Text(CEffectSizePanel::kEffectSizeId).toDouble(), 0.1732051, 2e-7);
    ChooseMode(3);
    EXPECT_EQ(Text(1184), QString::fromUtf8("Std dev  \u03c3x"));
    EXPECT_TRUE(form->Control(1177)->isVisible());
    EXPECT_TRUE(dialogs.messages.empty());
}

// In every mode each shown row has a label of its own: where the slope is
// typed it is not shown a second time as the result.
TEST_F(OneSlopeForm, EveryShownLabelNamesOneRow) {
    Open();
    // Every mode is checked, 0 to 4.
    for (int mode = 0; mode < 5; ++mode) {
        ChooseMode(mode);
        QStringList shown;
        for (int id : {1182, 1183, 1184, 1181, 1180}) {
            if (form->Control(id)->isVisible()) shown << Text(id);
        }
        // Removing duplicates makes two rows with the same label count once, so the size check
        // fails whenever a label repeats.
        shown.removeDuplicates();
        // Three input rows are always shown, plus each visible result row.
        const int rows = 3 + int(form->Control(1177)->isVisible()) +
                         int(form->Control(CEffectSizePanel::kEffectSizeId)->isVisible());
        EXPECT_EQ(shown.size(), rows) << "mode " << mode << ": " << shown.join(" | ").toStdString();
        // The effect size label and its value are shown or hidden together.
        EXPECT_EQ(form->Control(1180)->isVisible(),
                  form->Control(CEffectSizePanel::kEffectSizeId)->isVisible());
    }
    // Typed, the slope is what goes to the main window.
    ChooseMode(1);
    Type(CEff_T_LinRegress::kEditIds[1], "0.15");
    Click(CEffectSizePanel::kTransferButtonId);
    ASSERT_FALSE(host.effectSizes.empty());
    // The typed text reaches the host exactly, with no recomputation in between.
    EXPECT_EQ(host.effectSizes.back(), 0.15);
}

TEST_F(OneSlopeForm, StartsFromTheMainWindowAndTransfersTheSdsAsTyped) {
    host.Show("Slope H1", 0.4);
    host.Show("Std dev $\\sigma$_x", 2.0);
    host.Show("Std dev $\\sigma$_y", 3.0);
    Open();
    ChooseMode(2);  // rho, sd x, sd y
    // The mode starts from the regression the first mode's values give:
    // sd y = 0.3 / sqrt(1 - 0.5^2).
    EXPECT_EQ(form->Edit(1178)->text(), "2");
    EXPECT_EQ(form->Edit(1179)->text(), "0.3464102");
    Type(1179, "3");
    Type(1045, "0.3");
    Type(1178, "0.123456789");
    Click(CEffectSizePanel::kTransferButtonId);
    // Only the two SDs are written, sd x first, and 0.123456789 arrives unrounded even though
    // results are shown with 7 digits.
    EXPECT_EQ(host.writes,
              (Writes{{"Std dev $\\sigma$_x", 0.123456789}, {"Std dev $\\sigma$_y", 3.0}}));
    ASSERT_EQ(host.effectSizes.size(), 1u);
    // The transferred slope is sd y times rho over sd x: 3 × 0.3 / 0.123456789 is about 7.29.
    EXPECT_NEAR(host.effectSizes[0], 3.0 * 0.3 / 0.123456789, 1e-12);

    // Mended refusals: rho 0 in mode 1, a residual SD above sd y in mode 4.
    ChooseMode(1);
    // Each refusal is fixed before the next one is provoked, so every ExpectRefusal sees exactly
    // one failing field.
    Type(1045, "0");
    ExpectRefusal(1045, rg::kOneSlopeSmallCorrelationMessage);
    Type(1045, "0.3");
    ChooseMode(4);
    Type(1045, "4");
    ExpectRefusal(1045, rg::kResidualAboveSdYMessage);
    // With the residual SD mended, a zero sd y is refused with the general SD message and focus
    // goes to that edit.
    Type(1179, "0");
    ExpectRefusal(1179, rg::kSdMessage);
}

TEST_F(OneSlopeForm, StoreRoundTripKeepsModeTextsFormulaAndEmptiedField) {
    Open();
    ChooseMode(3);
    // A formula text and an emptied edit are kept as raw text even though the calculation refuses
    // them.
    Type(1045, "=0.3");
    Type(1178, "");
    // No formulas here; the field is named as the panel labels it in mode 3.
    ExpectRefusal(1045, std::string("SD residual $\\sigma$: ") + effectsize::kNotANumberMessage);
    // Saving works after a refused calculation, because the store keeps texts, not computed
    // values.
    ASSERT_TRUE(form->SaveInputs(&host.store));

    // A second form on the same host reads the first one's store, as a reopened panel would.
    CEff_T_LinRegress again(&host);
    ASSERT_TRUE(again.Create(nullptr, QPoint(0, 0)));
    ASSERT_TRUE(again.RestoreInputs(&host.store));
    EXPECT_EQ(again.List(1176)->currentIndex(), 3);
    EXPECT_EQ(again.Edit(1045)->text(), "=0.3");
    EXPECT_EQ(again.Edit(1178)->text(), "");
    // Results are not stored, so the restored form shows no effect size until it calculates.
    EXPECT_EQ(again.ControlText(CEffectSizePanel::kEffectSizeId), "?");
    // This click is on the original form, and the host counts one close.
    Click(CEffectSizePanel::kCloseButtonId);
    EXPECT_EQ(host.closes, 1);
}

TEST_F(TwoSlopesForm, SampleSizesSetTheRatioAndTheTransferWritesFourInputs) {
    host.Show("Std dev $\\sigma$_x1", 1.0);
    host.Show("Std dev $\\sigma$_x2", 1.0);
    host.Show("Std dev residual $\\sigma$", 9.0);
    host.Show("Allocation ratio N2/N1", 4.0);
    host.ShowCount("Sample size group 1", 20);
    host.ShowCount("Sample size group 2", 30);
    Open();
    // The sample sizes 30 and 20 give 30/20 = 1.5, which takes precedence over the host's ratio of
    // 4.
    EXPECT_EQ(form->Edit(CEff_T_LinRegress2G::kRatioId)->text(), "1.5");
    EXPECT_EQ(Text(1180), QString::fromUtf8("|\u0394 slope|"));

    // Right after opening, mode 1 shows sd x, sd y and the slopes their
    // correlations give (1 * 0.5 / 1); slope 1 typed as 1.
    ChooseMode(1);
    EXPECT_EQ(Text(1191), "0.5");
    EXPECT_EQ(Text(1179), "0.5");
    EXPECT_EQ(Text(1204), QString::fromUtf8("Correlation \u03c11"));
    Type(1179, "1");
    Type(CEff_T_LinRegress2G::kRatioId, "1");
    Click(CEffectSizePanel::kTransferButtonId);
    EXPECT_EQ(Text(1202), "1");
    EXPECT_EQ(Text(1187), "0.5");
    // 0.6123724 is the square root of 0.375, the residual SD written below.
    EXPECT_EQ(Text(1195), "0.6123724");
    ExpectWrites(host.writes, Writes{{"Std dev $\\sigma$_x1", 1.0},
                                     {"Std dev $\\sigma$_x2", 1.0},
                                     {"Std dev residual $\\sigma$", std::sqrt(0.375)},
                                     {"Allocation ratio N2/N1", 1.0}});
    // The effect size is sent on its own and is not among the input writes.
    EXPECT_EQ(host.effectSizes, std::vector<double>{0.5});

    Type(1045, "2");  // sd x 1 = 2, sd y 1 = 1, slope 1 = 1: rho 2
    ExpectRefusal(1179, std::string("Slope group 1: ") + rg::kFirstRegressionMessage);
    Type(1045, "1");
    Type(CEff_T_LinRegress2G::kRatioId, "-1");
    // A negative ratio is refused with focus on the ratio edit, once the first group's inputs are
    // valid again.
    ExpectRefusal(CEff_T_LinRegress2G::kRatioId, rg::kRatioMessage);
    Type(CEff_T_LinRegress2G::kRatioId, "1");
    ChooseMode(2);
    Type(1178, "0.5");  // rho 1 was computed as 1 in mode 1
    Type(1189, "0");    // rho 2
    // A zero correlation in the second group is refused with the two-group message.
    ExpectRefusal(1189, rg::kSmallCorrelationMessage);
}

TEST_F(TwoSlopesForm, TheRatioSurvivesClosingLikeTheOtherInputs) {
    host.ShowCount("Sample size group 1", 20);
    host.ShowCount("Sample size group 2", 30);
    Open();
    // Mode, ratio and an emptied edit are all changed before saving, so each has to survive the
    // round trip.
    ChooseMode(2);
    Type(CEff_T_LinRegress2G::kRatioId, "3");
    Type(1191, "");
    ASSERT_TRUE(form->SaveInputs(&host.store));

    CEff_T_LinRegress2G again(&host);
    ASSERT_TRUE(again.Create(nullptr, QPoint(0, 0)));
    // Before the restore the new form computes the ratio from the sample sizes again.
    EXPECT_EQ(again.Edit(CEff_T_LinRegress2G::kRatioId)->text(), "1.5");
    ASSERT_TRUE(again.RestoreInputs(&host.store));
    EXPECT_EQ(again.List(1176)->currentIndex(), 2);
    // The restore replaces the count-derived ratio with the stored text.
    EXPECT_EQ(again.Edit(CEff_T_LinRegress2G::kRatioId)->text(), "3");
    EXPECT_EQ(again.Edit(1191)->text(), "");
    // Untouched edits come back with their values too.
    EXPECT_EQ(again.Edit(1189)->text(), "0.5");
}

TEST_F(TwoInterceptsForm, InterceptsMakeTheEffectAndTheRegressionItsCompanions) {
    host.Show("Std dev $\\sigma$_x1", 1.0);
    host.Show("Std dev $\\sigma$_x2", 5.0);
    host.Show("Std dev residual $\\sigma$", 9.0);
    host.Show("|$\\Delta$ intercept|", 0.75);
    Open();
    // The host's intercept difference seeds the first intercept edit when the form opens.
    EXPECT_EQ(form->Edit(CEff_T_LinRegress2GI::kIntercept1Id)->text(), "0.75");
    ChooseMode(2);  // sd x, rho, slope
    Type(1179, "1");
    Type(CEff_T_LinRegress2GI::kIntercept1Id, "1");
    Type(CEff_T_LinRegress2GI::kIntercept2Id, "3");
    Click(CEffectSizePanel::kTransferButtonId);
    // 1.732051 is the square root of 3, the residual SD written next.
    EXPECT_EQ(Text(1187), "1.732051");
    ExpectWrites(host.writes, Writes{{"Std dev $\\sigma$_x1", 1.0},
                                     {"Std dev residual $\\sigma$", std::sqrt(3.0)}});
    // The effect is the intercept difference, |3 − 1| = 2.
    EXPECT_EQ(host.effectSizes, std::vector<double>{2.0});
    ChooseMode(0);  // the computed sd y becomes an input
    // Switching mode carries the computed value into an input edit as text.
    EXPECT_EQ(form->Edit(1178)->text(), "2");

    ChooseMode(2);
    Type(1178, "0");
    // The check names this edit even though another value is at fault, as the refusal helper
    // asserts.
    ExpectRefusal(1178, rg::kSmallCorrelationMessage);
    Type(1178, "0.5");
    Type(CEff_T_LinRegress2GI::kIntercept2Id, "x");
    ExpectRefusal(CEff_T_LinRegress2GI::kIntercept2Id,
                  std::string("Intercept group 2: ") + effectsize::kNotANumberMessage);
    ASSERT_TRUE(form->SaveInputs(&host.store));
    CEff_T_LinRegress2GI again(&host);
    ASSERT_TRUE(again.Create(nullptr, QPoint(0, 0)));
    ASSERT_TRUE(again.RestoreInputs(&host.store));
    EXPECT_EQ(again.List(1176)->currentIndex(), 2);
    // The refused text is stored as typed.
    EXPECT_EQ(again.Edit(CEff_T_LinRegress2GI::kIntercept2Id)->text(), "x");
    EXPECT_EQ(again.Edit(CEff_T_LinRegress2GI::kIntercept1Id)->text(), "1");
}

TEST_F(SpecialForm, RadioChoosesTheFieldsAndF2IsTheOnlyTransfer) {
    namespace rs = effectsize::regression_special;
    Open();
    const int* ids = CEff_F_MRC_Special::kFieldIds;
    // Opened fresh, the form is in the variances mode, where partial R² is computed and cannot be
    // typed.
    EXPECT_TRUE(form->Button(CEff_F_MRC_Special::kVariancesRadioId)->isChecked());
    EXPECT_TRUE(form->Edit(ids[rs::kPartialR2])->isReadOnly());
    EXPECT_EQ(Text(1082), QString::fromUtf8("Effect size f\u00b2"));
    Type(ids[rs::kResidualVariance], "4");
    Click(CEffectSizePanel::kTransferButtonId);
    // 0.2 and 0.25 agree with f² = R²/(1 − R²): 0.2 / 0.8 = 0.25.
    EXPECT_EQ(Text(ids[rs::kPartialR2]), "0.2");
    EXPECT_EQ(Text(CEffectSizePanel::kEffectSizeId), "0.25");
    // Only the effect size goes to the host; nothing is written as an input.
    EXPECT_TRUE(host.writes.empty());
    EXPECT_EQ(host.effectSizes, std::vector<double>{0.25});
    Type(ids[rs::kEffectVariance], "0");
    ExpectRefusal(ids[rs::kEffectVariance], rs::kEffectVarianceMessage);
    // A change of mode reads the variances first: refused, the mode stays.
    dialogs.messages.clear();
    // Clicking the radio triggers a reading of the variances, and a refusal leaves the old mode in
    // place.
    Click(CEff_F_MRC_Special::kDirectRadioId);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(form->Edit(ids[rs::kPartialR2])->isReadOnly());
    Type(ids[rs::kEffectVariance], "1");

    Click(CEff_F_MRC_Special::kDirectRadioId);
    // In direct mode the variance edits are disabled and partial R² becomes editable.
    EXPECT_FALSE(form->Edit(ids[rs::kEffectVariance])->isEnabled());
    EXPECT_FALSE(form->Edit(ids[rs::kPartialR2])->isReadOnly());
    Type(ids[rs::kPartialR2], "1e-16");
    Click(CEffectSizePanel::kCalculateButtonId);
    // A value as small as 1e-16 is accepted and shown unchanged.
    EXPECT_EQ(Text(CEffectSizePanel::kEffectSizeId), "1e-16");
    Type(ids[rs::kPartialR2], "1");
    ExpectRefusal(ids[rs::kPartialR2], rs::kR2RangeMessage);
    // The message states the admissible range with both of its bounds.
    EXPECT_EQ(dialogs.messages[0].text,
              QString::fromUtf8("R\u00b2 outside of admissible range (1e-16,1-1e-16)"));

    Type(ids[rs::kPartialR2], "");
    ASSERT_TRUE(form->SaveInputs(&host.store));
    // A single-coefficient form built on the same host reads the store the special form just saved
    // to.
    CEff_T_MRC_1Pred coefficient(&host);
    ASSERT_TRUE(coefficient.Create(nullptr, QPoint(0, 0)));
    // The same control carries this form's own label.
    EXPECT_EQ(coefficient.ControlText(1067), "Variance explained by predictor");
    ASSERT_TRUE(coefficient.RestoreInputs(&host.store));
    EXPECT_TRUE(coefficient.Button(CEff_F_MRC_Special::kDirectRadioId)->isChecked());
    EXPECT_EQ(coefficient.Edit(ids[rs::kPartialR2])->text(), "");
    // The disabled edit still keeps its text through the store.
    EXPECT_EQ(coefficient.Edit(ids[rs::kEffectVariance])->text(), "1");
    EXPECT_FALSE(coefficient.Edit(ids[rs::kEffectVariance])->isEnabled());
}

// The way a user goes: "Determine =>" beside the main window's effect size.
using RegressionFromMainWindow = panel_test::MainWindowTest;

TEST_F(RegressionFromMainWindow, EachSlopeTestTransfersToItsOwnInputs) {
    struct Case {
        int testId;
        // Edit ids paired with the text to put in each.
        std::vector<std::pair<int, const char*>> typed;
        std::vector<std::pair<std::string, std::string>> shown;  // label, text after transfer
    };
    // One case per slope test; every case lists the main window's labels it should change and the
    // text each should show.
    const Case cases[] = {
        {kOneSlopeTestId,
         {{1045, "0.5"}, {1178, "0.3"}, {1179, "2"}},
         {{"Slope H1", "0.08660254"},
          {"Std dev $\\sigma$_x", "2"},
          {"Std dev $\\sigma$_y", "0.3464102"}}},
        {kTwoSlopesTestId,
         {{1045, "1"}, {1178, "2"}, {1179, "0.5"}, {1185, "1.5"}, {1189, "1"}, {1191, "0.5"}},
         {{"|$\\Delta$ slope|", "0.6666667"},
          {"Std dev $\\sigma$_x1", "1"},
          {"Std dev $\\sigma$_x2", "1.5"},
          {"Std dev residual $\\sigma$", "1.369306"}}},
        {kTwoInterceptsTestId,
         {{1045, "1"}, {1178, "2"}, {1179, "0.5"}, {1185, "1"}, {1177, "3"}},
         {{"|$\\Delta$ intercept|", "2"},
          {"Std dev $\\sigma$_x1", "1"},
          {"Std dev residual $\\sigma$", "1.732051"}}},
    };
    for (const Case& c : cases) {
        // The trace adds the test id to any failure inside the loop.
        SCOPED_TRACE(c.testId);
        ASSERT_TRUE(frame->SelectTest(c.testId));
        CEffectSizePanel* panel = Determine<CEffectSizePanel>();
        ASSERT_NE(panel, nullptr);
        // setText sets the texts directly, without the key-by-key typing the form tests use.
        for (const auto& [id, text] : c.typed) panel->Edit(id)->setText(text);
        panel->Button(CEffectSizePanel::kTransferButtonId)->click();
        for (const auto& [label, text] : c.shown) {
            const std::string shown = Shown(label);
            // The relative bound of 5e-7 allows for the main window showing about 7 significant
            // digits.
            EXPECT_NEAR(std::stod(shown), std::stod(text), 5e-7 * std::stod(text)) << label;
        }
        // Each panel is closed before the next test is selected.
        panel->Button(CEffectSizePanel::kCloseButtonId)->click();
    }
    // No case raised a message box.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(RegressionFromMainWindow, RSquaredIncreaseAndSingleCoefficientKeepSeparateStores) {
    ASSERT_TRUE(frame->SelectTest(kRegressionR2IncreaseTestId));
    // The R² increase test opens the special form itself, not the single-coefficient form.
    auto* special = dynamic_cast<CEff_F_MRC_Special*>(Determine<CEffectSizePanel>());
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(dynamic_cast<CEff_T_MRC_1Pred*>(special), nullptr);
    special->Edit(1084)->setText("4");
    special->Button(CEffectSizePanel::kTransferButtonId)->click();
    // Typing 4 gives the f² of 0.25 that the special form test computed.
    EXPECT_EQ(std::stod(Shown("Effect size f$^2$")), 0.25);
    special->Button(CEffectSizePanel::kCloseButtonId)->click();

    ASSERT_TRUE(frame->SelectTest(kRegressionCoefficientTestId));
    auto* coefficient = dynamic_cast<CEff_T_MRC_1Pred*>(Determine<CEffectSizePanel>());
    ASSERT_NE(coefficient, nullptr);
    // The coefficient form starts from its own store, so this edit does not show the 4 typed for
    // the other test.
    EXPECT_EQ(coefficient->Edit(1084)->text(), "1");  // not test 104's value
    coefficient->Edit(1084)->setText("2");
    coefficient->Button(CEffectSizePanel::kCloseButtonId)->click();

    ASSERT_TRUE(frame->SelectTest(kRegressionR2IncreaseTestId));
    special = dynamic_cast<CEff_F_MRC_Special*>(Determine<CEffectSizePanel>());
    ASSERT_NE(special, nullptr);
    // The change to 2 made in the coefficient form's store did not reach this test's store.
    EXPECT_EQ(special->Edit(1084)->text(), "4");
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
