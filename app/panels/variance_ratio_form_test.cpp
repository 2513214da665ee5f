// The variance-ratio form: binding and "?", the checks with their focus,
// no transfer after a failed check, the texts kept as typed, and the way a
// user reaches it.

#include "app/panels/variance_ratio_form.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "analysis/ids.h"
#include "analysis/parameter_names.h"
#include "app/panels/panel_test_support.h"
#include "platform/widget_test_main.h"

namespace {

namespace vr = effectsize::variance_ratio;
using panel_test::PressKey;
using panel_test::Type;

// Field maps a field index (vr::kVar0, vr::kVar1) to its QLineEdit through the same kFieldIds
// table the panel uses.
class VarianceRatioForm : public panel_test::ActiveFormTest<CEff_Two_Vars> {
  protected:
    QLineEdit* Field(int field) const { return form->Edit(CEff_Two_Vars::kFieldIds[field]); }
};

TEST_F(VarianceRatioForm, CalculatesFromNumbersAndFormulas) {
    // After the initial update var0 shows "1" and var1 shows "2", and the result stays "?" until a
    // calculation.
    EXPECT_EQ(Field(vr::kVar0)->text(), "1");
    EXPECT_EQ(Field(vr::kVar1)->text(), "2");
    EXPECT_EQ(Result(), "?");
    EXPECT_EQ(form->ControlText(1136), "Variance var1");
    Click(CEffectSizePanel::kCalculateButtonId);
    // 2 / 1 gives 2.
    EXPECT_EQ(Result(), "2");
    // Typing into an edit sets the result back to "?".
    Type(Field(vr::kVar1), "0");
    EXPECT_EQ(Result(), "?");
    // Enter in an edit calculates as the button does: 0 / 1 gives 0.
    PressKey(Field(vr::kVar1), Qt::Key_Return);
    EXPECT_EQ(Result(), "0");
    Type(Field(vr::kVar0), "=3*2");
    Type(Field(vr::kVar1), "=sqrt(4)");
    Click(CEffectSizePanel::kTransferButtonId);
    // Formulas are evaluated: sqrt(4) / (3*2) = 2 / 6, shown to seven digits.
    EXPECT_EQ(Result(), "0.3333333");
    ASSERT_EQ(host.effectSizes.size(), 1u);
    // The fewest digits from which 2 comes back from 6 to seven digits.
    EXPECT_EQ(host.effectSizes[0], 0.33333333);
    // The transfer reaches the host only as an effect size, with no writes and no message box.
    EXPECT_TRUE(host.writes.empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(VarianceRatioForm, AFailedCheckFocusesItsFieldAndTransfersNothing) {
    struct Case {
        int field;
        const char* text;
        const char* message;
    };
    // A zero var0, a negative var1 and a formula that divides by zero; the last case checks the
    // focus and selection but not the wording.
    const Case cases[] = {
        {vr::kVar0, "0", vr::kVar0Message},
        {vr::kVar1, "-2", vr::kVar1Message},
        {vr::kVar0, "=1/0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The valid text is kept so that it can be typed back, and each case starts from inputs
        // that pass.
        const QString before = Field(c.field)->text();
        Type(Field(c.field), c.text);
        // Focus is moved to the other edit, so the focus check below proves that the failed check
        // moved it back.
        Field(c.field == vr::kVar0 ? vr::kVar1 : vr::kVar0)->setFocus();
        dialogs.messages.clear();
        Click(CEffectSizePanel::kTransferButtonId);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        // The panel's own wording, with its line breaks.
        if (c.message) {
            EXPECT_EQ(dialogs.messages[0].text, QString::fromLatin1(c.message));
        }
        EXPECT_EQ(form->focusWidget(), Field(c.field));
        // The whole offending text is selected, ready to be typed over.
        EXPECT_EQ(Field(c.field)->selectedText(), QString::fromLatin1(c.text));
        EXPECT_EQ(Result(), "?");
        Type(Field(c.field), before.toLatin1().constData());
    }
    // The ratio of an earlier calculation is not sent for inputs that have none.
    EXPECT_TRUE(host.effectSizes.empty());
}

TEST_F(VarianceRatioForm, StoreKeepsTheTextsAsTypedAndAnEmptiedField) {
    Type(Field(vr::kVar0), "=2*2");
    Type(Field(vr::kVar1), "");
    ASSERT_TRUE(form->SaveInputs(&host.store));
    // A second form created on the same host reads back what the first one stored.
    CEff_Two_Vars again(&host);
    ASSERT_TRUE(again.Create(nullptr, QPoint(0, 0)));
    ASSERT_TRUE(again.RestoreInputs(&host.store));
    EXPECT_EQ(again.Edit(CEff_Two_Vars::kVar0Id)->text(), "=2*2");
    EXPECT_EQ(again.Edit(CEff_Two_Vars::kVar1Id)->text(), "");
}

using VarianceRatioFromMainWindow = panel_test::MainWindowTest;

TEST_F(VarianceRatioFromMainWindow, DetermineTransfersTheRatioAndKeepsTheTexts) {
    // Both test ids open this same panel through the main window.
    for (int testId : {kVarianceRatioTestId, kVarianceTestId}) {
        SCOPED_TRACE(testId);
        ASSERT_TRUE(frame->SelectTest(testId));
        CEff_Two_Vars* panel = Determine<CEff_Two_Vars>();
        ASSERT_NE(panel, nullptr);
        panel->Edit(CEff_Two_Vars::kVar1Id)->setText("=1.5*2");
        panel->Button(CEffectSizePanel::kTransferButtonId)->click();
        Property* ratio = frame->FindParameter(ParameterNames[kRatioVar1Var0Id]);
        ASSERT_NE(ratio, nullptr);
        // "=1.5*2" over the var0 of 1 gives 3 in the main window's ratio parameter.
        EXPECT_NEAR(std::stod(ratio->text), 3.0, 1e-12);
        panel->Button(CEffectSizePanel::kCloseButtonId)->click();
        // Reopened after Close, the panel shows the formula text, not its value.
        panel = Determine<CEff_Two_Vars>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Edit(CEff_Two_Vars::kVar1Id)->text(), "=1.5*2");
        panel->Button(CEffectSizePanel::kCloseButtonId)->click();
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// A blank "Variance var1" is refused on its field as empty, by Enter as by a
// click, not read as 0; a ratio of 0 is shown, and its transfer says why nothing
// reaches the main window.
TEST_F(VarianceRatioFromMainWindow, ABlankVarianceAndATransferOfRatio0AreRefusedWithAWord) {
    for (int testId : {kVarianceRatioTestId, kVarianceTestId}) {
        SCOPED_TRACE(testId);
        ASSERT_TRUE(frame->SelectTest(testId));
        // The main window's ratio is taken first, to show later that a refused transfer leaves it
        // unchanged.
        const std::string ratio = MainText(kRatioVar1Var0Id);
        CEff_Two_Vars* panel = Determine<CEff_Two_Vars>();
        ASSERT_NE(panel, nullptr);
        QLineEdit* var1 = panel->Edit(CEff_Two_Vars::kVar1Id);
        dialogs.messages.clear();
        Type(var1, "");
        PressKey(var1, Qt::Key_Return);
        panel->Button(CEffectSizePanel::kTransferButtonId)->click();
        // Two messages, one from Enter and one from the transfer, both with the same wording.
        ASSERT_EQ(dialogs.messages.size(), 2u);
        for (const auto& message : dialogs.messages)
            EXPECT_EQ(message.text, "Variance var1: Input error (empty field)");
        EXPECT_EQ(panel->focusWidget(), var1);
        EXPECT_EQ(panel->ControlText(CEffectSizePanel::kEffectSizeId), "?");

        dialogs.messages.clear();
        // 0 / 1 gives a ratio of 0: it is calculated and shown, but the transfer refuses it with
        // its own message.
        Type(var1, "0");
        panel->Button(CEffectSizePanel::kTransferButtonId)->click();
        EXPECT_EQ(panel->ControlText(CEffectSizePanel::kEffectSizeId), "0");
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text.toStdString(), vr::kZeroRatioMessage);
        EXPECT_EQ(MainText(kRatioVar1Var0Id), ratio);
        panel->Button(CEffectSizePanel::kCloseButtonId)->click();
    }
}

}  // namespace
