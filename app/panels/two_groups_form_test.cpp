// The two-group means form: its binding to the inputs record, the focus on
// the field the check names, the transfer through the host, the store, and
// the way a user reaches it from the main window.

#include "app/panels/two_groups_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <cmath>
#include <memory>

#include "analysis/ids.h"
#include "analysis/parameter_names.h"
#include "app/panels/panel_test_support.h"
#include "platform/widget_test_main.h"
#include "power/t/power_t_means.h"
#include "power/t/power_t_wilcoxon.h"

namespace {

namespace tgm = effectsize::two_group_means;

using Form = CEff_T_2Groups_Form;
using panel_test::FakeHost;
using panel_test::PressKey;

class TwoGroupsForm : public ::testing::Test {
  protected:
    void SetUp() override {
        host.test = std::make_unique<PowerTMeans>();
        form = new Form(&host);
        ASSERT_TRUE(form->Create(nullptr, QPoint(0, 0)));
        form->show();
        form->activateWindow();
    }
    void TearDown() override { delete form; }

    QLineEdit* Field(int field) const { return form->Edit(Form::kFieldIds[field]); }
    QString Result() const { return form->ControlText(CEffectSizePanel::kEffectSizeId); }
    // Replaces a field's text as a user does, key by key.
    void Type(int field, const char* text) { panel_test::Type(Field(field), text); }
    void Click(int id) { form->Button(id)->click(); }

    platform::ScriptedDialogs dialogs;
    FakeHost host;
    Form* form = nullptr;
};

// Starts from the values the form opens with, which give d = 2 on the first Calculate. In the
// equal-N block, typing marks d stale, and Enter in an edit calculates.
TEST_F(TwoGroupsForm, OpensInTheEqualNBlockAndCalculatesFromTheShownBlock) {
    EXPECT_EQ(Result(), "?");
    EXPECT_TRUE(form->Button(Form::kEqualRadioId)->isChecked());
    // Fields ordered before tgm::kMean11 belong to the other block and open disabled. Fields from
    // kMean11 onward are the equal-N block's own.
    for (int field = 0; field < tgm::kFieldCount; ++field)
        EXPECT_EQ(Field(field)->isEnabled(), field >= tgm::kMean11) << field;
    EXPECT_EQ(form->ControlText(1062), QString::fromUtf8("SD \u03c3 within each group"));

    Click(CEffectSizePanel::kCalculateButtonId);
    EXPECT_EQ(Result(), "2");
    // Typing into any input makes the shown d stale.
    Type(tgm::kMean11, "5");
    EXPECT_EQ(Result(), "?");
    Type(tgm::kMean22, "3");
    Type(tgm::kSd11, "1");
    Type(tgm::kSd22, "2");
    PressKey(Field(tgm::kSd22), Qt::Key_Return);  // Enter calculates
    // |5 - 3| / sqrt((1² + 2²) / 2) = 2 / sqrt(2.5) = 1.264911, so both SDs are pooled as a plain
    // mean of variances.
    EXPECT_EQ(Result(), "1.264911");

    // The other block: its edits only, and its own values.
    Click(CEffectSizePanel::kCalculateButtonId);
    form->Button(Form::kUnequalRadioId)->click();
    EXPECT_EQ(Result(), "?");
    EXPECT_TRUE(Field(tgm::kSd)->isEnabled());
    EXPECT_FALSE(Field(tgm::kSd11)->isEnabled());
    Click(CEffectSizePanel::kCalculateButtonId);
    // The unequal block still holds its opening values, so it gives d = 2 again, unaffected by the
    // 5, 3, 1, 2 typed into the other block.
    EXPECT_EQ(Result(), "2");
    EXPECT_EQ(Field(tgm::kMean11)->text(), "5");  // kept while not in use
    EXPECT_TRUE(dialogs.messages.empty());
}

// A first transfer with valid inputs leaves one sent d. Each refused transfer below must leave
// that count at one.
TEST_F(TwoGroupsForm, AFailedCheckFocusesItsFieldAndTransfersNothing) {
    Click(CEffectSizePanel::kTransferButtonId);
    ASSERT_EQ(host.effectSizes, std::vector<double>{2.0});

    struct Case {
        int field;
        const char* text;
        const char* message;
    };
    // A near-zero SD and a zero SD are both refused with the SD message. A non-number is refused
    // with a message naming its field.
    const Case cases[] = {
        {tgm::kSd11, "1e-12", tgm::kSdsMessage},
        {tgm::kSd22, "0", tgm::kSdsMessage},
        {tgm::kMean22, "one", "Mean group 2: Input error (illegal character?)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The old text is kept so each case ends by restoring valid inputs, and the next case
        // fails only on its own field.
        const QString before = Field(c.field)->text();
        Type(c.field, c.text);
        dialogs.messages.clear();
        // Focus moves elsewhere first, so the focus check proves the refusal moved it.
        Field(tgm::kMean11)->setFocus();
        Click(CEffectSizePanel::kTransferButtonId);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(form->focusWidget(), Field(c.field));
        // The refused text is selected in full, so the next keystroke replaces it.
        EXPECT_EQ(Field(c.field)->selectedText(), QString::fromLatin1(c.text));
        // The earlier d is not sent again for inputs that have none.
        EXPECT_EQ(host.effectSizes.size(), 1u);
        EXPECT_EQ(Result(), "?");
        Type(c.field, before.toLatin1().constData());
    }
    EXPECT_TRUE(host.writes.empty());
}

// Wilcoxon method 2 on a normal parent transfers a probability derived from d in place of d
// itself. Manual input refuses the transfer instead.
TEST_F(TwoGroupsForm, WilcoxonUnderLehmannGetsP1OrARefusal) {
    auto wilcoxon = std::make_unique<PowerTWilcox2>();
    wilcoxon->wilcoxon.method = 2;
    PowerTWilcox2* test = wilcoxon.get();
    host.test = std::move(wilcoxon);
    host.ShowParent(0);  // normal

    Click(CEffectSizePanel::kTransferButtonId);
    ASSERT_EQ(host.effectSizes.size(), 1u);
    // Phi(2 / sqrt(2)), R: pnorm(sqrt(2))
    EXPECT_NEAR(host.effectSizes[0], 0.9213503964748575, 1e-15);
    EXPECT_EQ(Result(), "2");  // the panel still shows d

    // With manual input set, the same transfer is refused with kManualMomentsRefusal and sends
    // nothing more.
    test->wilcoxon.manualInput = true;
    Click(CEffectSizePanel::kTransferButtonId);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.toStdString(), tgm::kManualMomentsRefusal);
    EXPECT_EQ(host.effectSizes.size(), 1u);
}

// Texts survive as typed: "4.50" keeps its trailing zero, and an empty text stays empty. The
// restored form shows the unequal block enabled and d unknown.
TEST_F(TwoGroupsForm, StoreRoundTripKeepsTextsAndBlock) {
    form->Button(Form::kUnequalRadioId)->click();
    Type(tgm::kMean1, "4.50");
    Type(tgm::kMean2, "");
    ASSERT_TRUE(form->SaveInputs(&host.store));

    // A second form on the same host reads the store the first one wrote.
    Form again(&host);
    ASSERT_TRUE(again.Create(nullptr, QPoint(0, 0)));
    ASSERT_TRUE(again.RestoreInputs(&host.store));
    EXPECT_TRUE(again.Button(Form::kUnequalRadioId)->isChecked());
    EXPECT_EQ(again.Edit(Form::kFieldIds[tgm::kMean1])->text(), "4.50");
    EXPECT_EQ(again.Edit(Form::kFieldIds[tgm::kMean2])->text(), "");
    EXPECT_TRUE(again.Edit(Form::kFieldIds[tgm::kMean1])->isEnabled());
    EXPECT_FALSE(again.Edit(Form::kFieldIds[tgm::kMean11])->isEnabled());
    EXPECT_EQ(again.ControlText(CEffectSizePanel::kEffectSizeId), "?");

    Click(CEffectSizePanel::kCloseButtonId);
    EXPECT_EQ(host.closes, 1);
}

// The way a user goes: "Determine =>" beside the main window's effect size.
using TwoGroupsFromMainWindow = panel_test::MainWindowTest;

// The user's path: from the main window's Determine button, a transfer writes d into the main
// window. After closing and switching tests away and back, the panel shows the typed inputs but no
// result.
TEST_F(TwoGroupsFromMainWindow, DetermineTransfersAndTheInputsSurvive) {
    ASSERT_TRUE(frame->SelectTest(kTwoMeansTestId));
    Form* panel = Determine<Form>();
    ASSERT_NE(panel, nullptr);
    // setText is used rather than key typing, so only the transfer's own calculation produces d,
    // here the same 1.264911 as the form test.
    panel->Edit(Form::kFieldIds[tgm::kMean11])->setText("5");
    panel->Edit(Form::kFieldIds[tgm::kMean22])->setText("3");
    panel->Edit(Form::kFieldIds[tgm::kSd11])->setText("1");
    panel->Edit(Form::kFieldIds[tgm::kSd22])->setText("2");
    panel->Button(CEffectSizePanel::kTransferButtonId)->click();
    EXPECT_NEAR(std::stod(MainText(kEffectSizeDId)), 1.2649110640673518, 1e-6);
    EXPECT_TRUE(frame->EffectSizeDrawerOpen());  // the drawer stays open

    // Closing, another test, and back: the typed inputs return.
    panel->Button(CEffectSizePanel::kCloseButtonId)->click();
    ASSERT_TRUE(frame->SelectTest(kOneMeanTestId));
    ASSERT_TRUE(frame->SelectTest(kTwoMeansTestId));
    panel = Determine<Form>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Edit(Form::kFieldIds[tgm::kSd22])->text(), "2");
    EXPECT_EQ(panel->ControlText(CEffectSizePanel::kEffectSizeId), "?");
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
