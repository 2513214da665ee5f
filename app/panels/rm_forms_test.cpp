// The repeated-measures forms from means and from variances: the
// specification's controls and labels, worked values, focus on the failing
// field or cell, the questions of a transfer, the store, and Determine.

#include "app/panels/rm_forms.h"

#include <QSplitter>
#include <algorithm>
#include <optional>
#include <vector>

#include "analysis/ids.h"
#include "app/drawer/drawer_wnd.h"
#include "app/panels/panel_form_test_support.h"
#include "app/widgets/ui_helpers.h"
#include "platform/widget_test_main.h"
#include "power/f/power_f_repeated.h"
#include "ui/grid/grid_ctrl.h"

namespace {

namespace omni = effectsize::rm_omnibus;
namespace special = effectsize::rm_special;
using panel_form_test::Type;

// Builds a test of the given class with its effect-size specification set and hands it over as a
// PowerAnalysis, so one helper serves the between and within tests.
template <class Test>
std::unique_ptr<PowerAnalysis> TestWithSpecification(int specification) {
    auto test = std::make_unique<Test>();
    test->effectSizeSpecification = specification;
    return test;
}

// Fixture for the means form; OpenWith sets up the main window's values and the group table that
// the tests below start from.
class RmOmniForm : public panel_form_test::PanelTest<CEff_F_RMM_Omni> {
  protected:
    void OpenWith(int specification) {
        host.test = TestWithSpecification<PowerFRepMBetween>(specification);
        // The main window's values are shown only when the host lacks a group count, so opening a
        // second time keeps whatever a test changed: 4 groups, 2 measurements, correlation 0.5,
        // total 30.
        if (!host.FindParameter(ParameterNames[kNumberOfGroupsId])) {
            host.Show(kNumberOfGroupsId, "4");
            host.Show(kNumberOfMeasurementsId, "2");
            host.Show(kRepeatedMeasuresCorrelationId, "0.5");
            host.Show(kTotalSampleSizeId, "30");
        }
        panel->SetUpAfterOpening(kRepeatedBetweenTestId);
        // Row 0 is the header and column 1 holds the means, so the four groups get means 1, 2, 3
        // and 4; column 2, the sizes, keeps what the form shows.
        for (int i = 0; i < 4; ++i) panel->Grid()->SetItemText(i + 1, 1, QString::number(i + 1));
    }
};

// The means 1 to 4 spread about 2.5 with a variance of 1.25, and specification 3 scales sqrt(1.25)
// = 1.118034 by sqrt(2 / (1 + 1 * 0.5)) = 1.1547, giving 1.290994.
TEST_F(RmOmniForm, CohenSpecificationWorkedValueAndTheQuestionsOfATransfer) {
    OpenWith(3);
    EXPECT_TRUE(Edit(CEff_F_RMM_Omni::kMeasurementsId)->isEnabled());
    EXPECT_EQ(Edit(CEff_F_RMM_Omni::kCorrelationId)->text(), "0.5");
    Click(CEffectSizePanel::kCalculateButtonId);
    EXPECT_EQ(Result(), "1.290994");
    EXPECT_EQ(Edit(CEff_F_RMM_Omni::kTotalId)->text(), "20");
    // Calculate alone writes nothing back to the main window.
    EXPECT_TRUE(host.writes.empty());
    // The totals differ (20 here, 30 there): Cancel writes nothing at all.
    dialogs.QueueMessageAnswer(platform::MessageAnswer::Cancel);
    Click(CEffectSizePanel::kTransferButtonId);
    EXPECT_TRUE(host.writes.empty());
    EXPECT_TRUE(host.effectSizes.empty());
    // Yes writes the form's total over the main window's and sends the effect size, each once.
    dialogs.QueueMessageAnswer(platform::MessageAnswer::Yes);
    Click(CEffectSizePanel::kTransferButtonId);
    ASSERT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(host.writes[0], (std::pair<std::string, double>("Total sample size", 20)));
    ASSERT_EQ(host.effectSizes.size(), 1u);
    EXPECT_NEAR(host.effectSizes[0], std::sqrt(1.25) * std::sqrt(2 / 1.5), 1e-12);
}

// Under specification 0 the measurements and the correlation are disabled, so out-of-range texts
// in them raise no message and the result is the unscaled sqrt(1.25).
TEST_F(RmOmniForm, PlainSpecificationIgnoresMeasurementsAndCorrelation) {
    OpenWith(0);
    EXPECT_FALSE(Edit(CEff_F_RMM_Omni::kMeasurementsId)->isEnabled());
    EXPECT_FALSE(Edit(CEff_F_RMM_Omni::kCorrelationId)->isEnabled());
    Edit(CEff_F_RMM_Omni::kCorrelationId)->setText("1.5");
    Edit(CEff_F_RMM_Omni::kMeasurementsId)->setText("1");
    Click(CEffectSizePanel::kCalculateButtonId);
    EXPECT_EQ(Result(), "1.118034");
    EXPECT_TRUE(dialogs.messages.empty());
}

// Each refusal names its field and moves the focus there: the sigma edit on Transfer, the
// group-count edit on Calculate, and for a bad size the table's cell in that row.
TEST_F(RmOmniForm, FailedChecksFocusTheirFieldOrCell) {
    OpenWith(3);
    Type(Edit(CEff_F_RMM_Omni::kSigmaId), "0");
    Click(CEffectSizePanel::kTransferButtonId);
    EXPECT_EQ(LastMessage(), ToDisplayLabel(omni::kSigmaMessage).toStdString());
    EXPECT_EQ(panel->focusWidget(), Edit(CEff_F_RMM_Omni::kSigmaId));
    Type(Edit(CEff_F_RMM_Omni::kSigmaId), "1");
    // 60 groups is refused before the table is resized, with the field's name put before the
    // message.
    Type(Edit(CEff_F_RMM_Omni::kGroupCountId), "60");
    Click(CEffectSizePanel::kCalculateButtonId);
    EXPECT_EQ(LastMessage(), std::string("Number of groups: ") + omni::kGroupCountMessage);
    EXPECT_EQ(panel->focusWidget(), Edit(CEff_F_RMM_Omni::kGroupCountId));
    Type(Edit(CEff_F_RMM_Omni::kGroupCountId), "4");
    // A size of 0 in row 3 (the third group) must focus that row's cell, not an edit.
    panel->Grid()->SetItemText(3, 2, "0");
    Click(CEffectSizePanel::kCalculateButtonId);
    EXPECT_EQ(LastMessage(), omni::kSizeMessage);
    EXPECT_EQ(panel->Grid()->GetFocusCell().row, 3);
    // No refused step may write to the main window or send an effect size.
    EXPECT_TRUE(host.writes.empty());
    EXPECT_TRUE(host.effectSizes.empty());
}

// Under specification 2, four groups of one are refused with the total's message, not a size
// message.
TEST_F(RmOmniForm, SpecificationTwoRefusesGroupsOfOne) {
    OpenWith(2);
    for (int i = 0; i < 4; ++i) panel->Grid()->SetItemText(i + 1, 2, "1");
    Click(CEffectSizePanel::kTransferButtonId);
    EXPECT_EQ(LastMessage(), omni::kTotalMessage);
    EXPECT_TRUE(host.effectSizes.empty());
}

// The store keeps the texts as typed: a formula that does not evaluate and an emptied field come
// back unchanged.
TEST_F(RmOmniForm, StoreRoundTripKeepsTheTableAndAnEmptiedField) {
    OpenWith(3);
    Type(Edit(CEff_F_RMM_Omni::kGroupCountId), "3");
    // The table then has 3 group rows plus its header, which the count of 4 rows below checks.
    EXPECT_TRUE(panel->ApplyGroupCount());
    panel->Grid()->SetItemText(2, 1, "=oops");
    Type(Edit(CEff_F_RMM_Omni::kSigmaId), "");
    panel->SaveInputs(&host.store);
    // A fresh panel is opened, so everything checked afterwards comes from the store alone.
    Open();
    panel->RestoreInputs(&host.store);
    EXPECT_EQ(panel->Grid()->GetRowCount(), 4);
    EXPECT_EQ(panel->Grid()->GetItemText(2, 1), "=oops");
    EXPECT_EQ(Edit(CEff_F_RMM_Omni::kSigmaId)->text(), "");
}

// Fixture for the variances form; OpenWith opens the panel first, then sets up the between or the
// within test with the chosen specification.
class RmSpecialForm : public panel_form_test::PanelTest<CEff_F_RM_Special> {
  protected:
    void OpenWith(int specification, int testId) {
        Open();
        if (testId == kRepeatedBetweenTestId) {
            host.test = TestWithSpecification<PowerFRepMBetween>(specification);
        } else {
            host.test = TestWithSpecification<PowerFRepMWithin>(specification);
        }
        panel->SetUpAfterOpening(testId);
    }
};

// The main window shows 4 measurements, correlation 0.5, 2 groups and a total of 100, and every
// specification computes from the effect variance 1 and the error variance 2.
TEST_F(RmSpecialForm, WorkedValuesOfTheSpecifications) {
    host.Show(kNumberOfMeasurementsId, "4");
    host.Show(kRepeatedMeasuresCorrelationId, "0.5");
    host.Show(kNumberOfGroupsId, "2");
    host.Show(kTotalSampleSizeId, "100");
    struct Case {
        int spec;
        const char* result;
        const char* eta2;
        std::vector<int> rowsShown;  // the others are hidden, label and edit
    };
    std::optional<int> below;  // the height of the panel's part from "Direct" down
    // Specifications 0 and 3 give sqrt(1/2) = 0.7071068 and eta squared 0.5/1.5; specification 1
    // gives sqrt(1/2 * 4 / (1 + 3 * 0.5)) = sqrt(0.8); specification 2 gives sqrt(1/2 * 100/98) =
    // 5/7 with eta squared 25/74.
    for (const Case& c :
         {Case{0, "0.7071068", "0.3333333", {}}, Case{3, "0.7071068", "0.3333333", {}},
          Case{1, "0.8944272", "0.4444444", {1022, 1020}},
          Case{2, "0.7142857", "0.3378378", {1022, 1020}}}) {
        SCOPED_TRACE(c.spec);
        OpenWith(c.spec, kRepeatedBetweenTestId);
        Click(CEffectSizePanel::kCalculateButtonId);
        EXPECT_EQ(Result(), c.result);
        EXPECT_EQ(Edit(CEff_F_RM_Special::kEta2Id)->text(), c.eta2);
        for (int row = 0; row < 3; ++row) {
            const int edit = CEff_F_RM_Special::kRowEditIds[row];
            const bool shown =
                std::find(c.rowsShown.begin(), c.rowsShown.end(), edit) != c.rowsShown.end();
            EXPECT_EQ(Edit(edit)->isHidden(), !shown) << edit;
            EXPECT_EQ(panel->Control(CEff_F_RM_Special::kRowLabelIds[row])->isHidden(), !shown)
                << edit;
        }
        // Hidden rows leave no band: "Direct" follows the last control shown
        // above it closer than one row's pitch, and the panel is as much
        // shorter.
        const int pitch = Edit(CEff_F_RM_Special::kErrorVarianceId)->y() -
                          Edit(CEff_F_RM_Special::kEffectVarianceId)->y();
        const int direct = panel->Control(CEff_F_RM_Special::kDirectRadioId)->y();
        EXPECT_LT(panel_test::GapAbove(panel, CEff_F_RM_Special::kDirectRadioId), pitch);
        EXPECT_EQ(panel->GetDesignSize().height(), panel->height());
        // The height below "Direct" is taken from the first case, and every later case must match
        // it, so hiding rows shortens only the part above.
        if (!below) below = panel->height() - direct;
        EXPECT_EQ(panel->height() - direct, *below);
    }
    // After specification 2, the middle row is labelled and filled with the main window's total.
    EXPECT_EQ(panel->ControlText(1186), "Total sample size");
    EXPECT_EQ(Edit(1020)->text(), "100");
    EXPECT_TRUE(dialogs.messages.empty());
}

// A measurement count of 0 from the main window fails the shown row's check, and the focus goes to
// that row's edit.
TEST_F(RmSpecialForm, DirectModeAndAFailedRowCheck) {
    host.Show(kNumberOfMeasurementsId, "0");
    host.Show(kRepeatedMeasuresCorrelationId, "0.5");
    OpenWith(1, kRepeatedBetweenTestId);
    Click(CEffectSizePanel::kTransferButtonId);
    EXPECT_EQ(LastMessage(), "Number of measurements: Please enter an integer between 1 and 200.");
    EXPECT_EQ(panel->focusWidget(), Edit(1022));
    EXPECT_TRUE(host.effectSizes.empty());
    // A change of mode reads the rows first: refused, the mode stays.
    dialogs.messages.clear();
    Click(CEff_F_RM_Special::kDirectRadioId);
    EXPECT_EQ(LastMessage(), "Number of measurements: Please enter an integer between 1 and 200.");
    EXPECT_TRUE(Edit(1022)->isEnabled());
    Type(Edit(1022), "4");
    // Once the row reads as 4, the change to Direct goes through and disables the row's edit.
    Click(CEff_F_RM_Special::kDirectRadioId);
    EXPECT_FALSE(Edit(1022)->isEnabled());
    Click(CEffectSizePanel::kTransferButtonId);
    // Eta squared from the variances 1 and 2 at 4 measurements correlated
    // 0.5: f = sqrt(1/2 * 4 / (1 + 3 * 0.5)) = sqrt(0.8).
    EXPECT_EQ(Result(), "0.8944272");
    ASSERT_EQ(host.effectSizes.size(), 1u);
    // Direct mode sends the effect size and writes no count back.
    EXPECT_TRUE(host.writes.empty());
}

// In the within test, the groups typed as 3 differ from the main window's 2, so Transfer asks
// once, naming the number of groups.
TEST_F(RmSpecialForm, TransferAsksForTheCountsOfSpecificationTwo) {
    host.Show(kNumberOfMeasurementsId, "3");
    host.Show(kNumberOfGroupsId, "2");
    host.Show(kTotalSampleSizeId, "100");
    OpenWith(2, kRepeatedWithinTestId);
    Type(Edit(1022), "3");  // groups
    // Only the first queued answer is used: No keeps the main window's count, yet the effect size
    // is still sent.
    dialogs.QueueMessageAnswer(platform::MessageAnswer::No);
    dialogs.QueueMessageAnswer(platform::MessageAnswer::Yes);
    Click(CEffectSizePanel::kTransferButtonId);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.toStdString().find("number of groups"), std::string::npos);
    EXPECT_TRUE(host.writes.empty());
    ASSERT_EQ(host.effectSizes.size(), 1u);
    // 3 measurements, 3 groups of N 100: f = sqrt(1/2) sqrt(1/2 * 100/97).
    EXPECT_NEAR(host.effectSizes[0], std::sqrt(0.5) * std::sqrt(0.5 * 100.0 / 97.0), 1e-12);
}

// The store keeps the mode as well as formula and empty texts; radio index 1 stands for Direct.
TEST_F(RmSpecialForm, StoreKeepsFormulasEmptyFieldsAndTheMode) {
    OpenWith(0, kRepeatedWithinTestId);
    Click(CEff_F_RM_Special::kDirectRadioId);
    // Typed before: a change of mode would have refused the empty one.
    Edit(CEff_F_RM_Special::kEffectVarianceId)->setText("=0.5*3");
    Edit(CEff_F_RM_Special::kErrorVarianceId)->setText("");
    panel->SaveInputs(&host.store);
    OpenWith(0, kRepeatedWithinTestId);
    panel->RestoreInputs(&host.store);
    EXPECT_EQ(Edit(CEff_F_RM_Special::kEffectVarianceId)->text(), "=0.5*3");
    EXPECT_EQ(Edit(CEff_F_RM_Special::kErrorVarianceId)->text(), "");
    EXPECT_EQ(panel->RadioIndex(CEff_F_RM_Special::kFromVariancesRadioId), 1);
    // Fields the store lacks get their defaults, shown.
    PropertyList fresh;
    // Saving into an empty list puts back the defaults and shows them, so the emptied error
    // variance reads 2 again.
    panel->SaveModeInputs(&fresh);
    EXPECT_EQ(Edit(CEff_F_RM_Special::kErrorVarianceId)->text(), "2");
}

class RmSpecialFromMainWindow : public panel_form_test::MainWindowTest {};

// The within and interaction tests' panel shows its whole-number defaults
// as whole numbers, as the other variance panels do ("1", not "1.0").
TEST_F(RmSpecialFromMainWindow, WholeNumberDefaultsShowWithoutADecimalPoint) {
    // Both the within and the interaction test open the same panel, and each must show the
    // defaults 1 and 2 as whole numbers.
    for (const int test : {kRepeatedWithinTestId, kRepeatedInteractionTestId}) {
        SCOPED_TRACE(test);
        ASSERT_TRUE(frame->SelectTest(test));
        auto* panel = Determine<CEff_F_RM_Special>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Edit(CEff_F_RM_Special::kEffectVarianceId)->text(), "1");
        EXPECT_EQ(panel->Edit(CEff_F_RM_Special::kErrorVarianceId)->text(), "2");
        // The panel is closed before the next test is selected.
        panel->Button(CEffectSizePanel::kCloseButtonId)->click();
    }
}

TEST_F(RmSpecialFromMainWindow, DetermineOfTheWithinTestTransfersF) {
    ASSERT_TRUE(frame->SelectTest(kRepeatedWithinTestId));
    auto* panel = Determine<CEff_F_RM_Special>();
    ASSERT_NE(panel, nullptr);
    // The drawer is as tall as the panel without the rows it hides.
    CDrawerWnd* drawer = frame->EffectSizeDrawer();
    // The drawer's lower pane gets the panel's design height, which leaves out the hidden rows.
    EXPECT_EQ(drawer->Splitter()->sizes().value(1), panel->GetDesignSize().height());
    EXPECT_EQ(drawer->height(), drawer->RowsHeight());
    panel->Button(CEff_F_RM_Special::kDirectRadioId)->click();
    // With eta squared 0.5, f = sqrt(0.5 / (1 - 0.5)) = 1, the value the main window must show.
    panel->Edit(CEff_F_RM_Special::kEta2Id)->setText("0.5");
    panel->Button(CEffectSizePanel::kTransferButtonId)->click();
    EXPECT_DOUBLE_EQ(std::stod(MainText(kEffectSizeFId)), 1.0);
    panel->Button(CEffectSizePanel::kCloseButtonId)->click();
    auto* again = Determine<CEff_F_RM_Special>();
    ASSERT_NE(again, nullptr);
    // Closing and opening the panel again keeps Direct mode.
    EXPECT_EQ(again->RadioIndex(CEff_F_RM_Special::kFromVariancesRadioId), 1);
}

}  // namespace
