// The proportion forms: binding and "?", the focus-out checks, the clamp of
// the derived proportion, the transfer with its 1e-10 skip, the store, the
// set-up from the main window and the way a user reaches the panels.

#include "app/panels/proportions_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/ids.h"
#include "analysis/parameter_names.h"
#include "app/panels/panel_test_support.h"
#include "platform/widget_test_main.h"

namespace {

namespace prop = effectsize::proportions;
using panel_test::PressKey;
using panel_test::Type;

template <class Form>
class ProportionsFormTest : public panel_test::ActiveFormTest<Form> {
  protected:
    QLineEdit* Field(int field) const { return this->form->Edit(Form::kFieldIds[field]); }
    QString Text(int field) const { return Field(field)->text(); }
    std::vector<QString> Messages() const {
        std::vector<QString> texts;
        for (const auto& message : this->dialogs.messages) texts.push_back(message.text);
        return texts;
    }
};

using OneProportionForm = ProportionsFormTest<CEff_One_Prop>;
using TwoProportionsForm = ProportionsFormTest<CEff_Two_Prop>;

TEST_F(OneProportionForm, OpensWithTheOddsRatioOfTheDefaultsAndFollowsTheModes) {
    EXPECT_EQ(Text(prop::kP1), "0.5");
    EXPECT_EQ(Text(prop::kP2), "0.55");
    EXPECT_EQ(Text(prop::kValue), "1.222222");
    EXPECT_TRUE(form->Button(CEffProportionsForm::kModeIds[prop::kOddsRatio])->isChecked());
    EXPECT_EQ(Result(), "?");
    EXPECT_EQ(form->ControlText(CEffProportionsForm::kModeIds[0]), "Difference P2 - P1");

    Click(CEffectSizePanel::kCalculateButtonId);
    EXPECT_EQ(Result(), "0.05");
    // From odds ratio 1.5 to the difference: P2 follows 1.5 first.
    Type(Field(prop::kValue), "1.5");
    EXPECT_EQ(Result(), "?");
    Click(CEffProportionsForm::kModeIds[prop::kDifference]);
    EXPECT_EQ(Text(prop::kP2), "0.6");
    EXPECT_EQ(Text(prop::kValue), "0.1");
    PressKey(Field(prop::kValue), Qt::Key_Return);  // Enter calculates
    EXPECT_EQ(Result(), "0.1");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(OneProportionForm, TheValueBoxStandsOnTheRowOfTheChosenQuantity) {
    for (int mode : {prop::kDifference, prop::kOddsRatio, prop::kRatio, prop::kDifference}) {
        Click(CEffProportionsForm::kModeIds[mode]);
        const QRect radio = form->Control(CEffProportionsForm::kModeIds[mode])->geometry();
        const QRect value = Field(prop::kValue)->geometry();
        EXPECT_LE(std::abs(value.center().y() - radio.center().y()), 1) << "mode " << mode;
    }
}

TEST_F(OneProportionForm, AClampedP2IsReportedAndTheCalculationGoesOn) {
    Click(CEffProportionsForm::kModeIds[prop::kDifference]);
    Type(Field(prop::kValue), "0.7");
    Click(CEffectSizePanel::kCalculateButtonId);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].toStdString(), prop::kOneProportion.clampMessage);
    EXPECT_EQ(Text(prop::kP2), "1");
    EXPECT_EQ(Text(prop::kValue), "0.5");
    EXPECT_EQ(Result(), "0.5");
    EXPECT_EQ(form->focusWidget(), Field(prop::kValue));
}

TEST_F(OneProportionForm, LeavingAProportionChecksItOnceAndKeepsTheFocus) {
    Type(Field(prop::kP1), "1.2");
    Field(prop::kP2)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], QString::fromLatin1(prop::kP1RangeMessage));
    EXPECT_EQ(form->focusWidget(), Field(prop::kP1));
    EXPECT_EQ(Field(prop::kP1)->selectedText(), "1.2");
    EXPECT_EQ(Text(prop::kP1), "1.2");

    // Two bad proportions do not hand the focus and the message back and
    // forth: the return of the focus to P1 checks nothing.
    dialogs.messages.clear();
    Field(prop::kP2)->setText("-1");
    Field(prop::kP2)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(form->focusWidget(), Field(prop::kP1));

    // The window losing the focus (a message box, another program) is no
    // leaving of the field.
    dialogs.messages.clear();
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(Field(prop::kP1), &away);
    EXPECT_TRUE(dialogs.messages.empty());

    // A good value moves on and brings the value field in line.
    Type(Field(prop::kP1), "0.4");
    Field(prop::kP2)->setText("0.55");
    Field(prop::kValue)->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(Text(prop::kValue), "1.833333");  // 0.6 * 0.55 / (0.45 * 0.4)
    EXPECT_EQ(Result(), "?");

    // Ratio mode with P1 = 0: the ratio has none, so the ratio's rule
    // refuses P1 as it is left, once, the focus kept; the value field
    // follows nothing.
    Click(CEffProportionsForm::kModeIds[prop::kRatio]);
    const QString value = Text(prop::kValue);
    Type(Field(prop::kP1), "0");
    dialogs.messages.clear();
    Field(prop::kValue)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Ratio P2/P1 not defined for P1=0");
    EXPECT_EQ(form->focusWidget(), Field(prop::kP1));
    EXPECT_EQ(Text(prop::kP1), "0");
    EXPECT_EQ(Text(prop::kValue), value);
}

TEST_F(OneProportionForm, TransferSkipsAnUnchangedConstantProportion) {
    const std::string label = ParameterNames[kConstantProportionId];
    // Within 1e-10 times the proportion of 0.5 the main window shows.
    host.ShowInput(label, "0.50000000002");
    Click(CEffectSizePanel::kTransferButtonId);
    EXPECT_TRUE(host.writes.empty());
    ASSERT_EQ(host.effectSizes.size(), 1u);
    EXPECT_NEAR(host.effectSizes[0], 0.05, 1e-15);

    Type(Field(prop::kP1), "0.4");
    Click(CEffectSizePanel::kTransferButtonId);
    ASSERT_EQ(host.writes, std::vector<std::string>{label + "=0.400000"});
    ASSERT_EQ(host.effectSizes.size(), 2u);

    // Nothing goes to the main window after a failed check.
    Field(prop::kP1)->setText("1.5");
    Click(CEffectSizePanel::kTransferButtonId);
    EXPECT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(host.effectSizes.size(), 2u);
    EXPECT_EQ(form->focusWidget(), Field(prop::kP1));
}

TEST_F(OneProportionForm, StoreRoundTripKeepsNumbersModeAndAnEmptiedField) {
    Click(CEffProportionsForm::kModeIds[prop::kRatio]);
    Type(Field(prop::kP2), "0.3");
    Field(prop::kP1)->setText("");
    ASSERT_TRUE(form->SaveInputs(&host.store));

    CEff_One_Prop again(&host);
    ASSERT_TRUE(again.Create(nullptr, QPoint(0, 0)));
    ASSERT_TRUE(again.RestoreInputs(&host.store));
    EXPECT_EQ(again.Edit(CEffProportionsForm::kP1Id)->text(), "");
    EXPECT_EQ(again.Edit(CEffProportionsForm::kP2Id)->text(), "0.3");
    EXPECT_TRUE(again.Button(CEffProportionsForm::kModeIds[prop::kRatio])->isChecked());
    EXPECT_EQ(again.ControlText(CEffectSizePanel::kEffectSizeId), "?");
}

TEST_F(TwoProportionsForm, TakesBothProportionsFromTheMainWindowAndTransfersP2ThenP1) {
    EXPECT_EQ(form->ControlText(CEffProportionsForm::kModeIds[1]), "ratio P1/P2");
    host.ShowInput(ParameterNames[kProportionP2Id], "0.2");
    host.ShowInput(ParameterNames[kProportionP1Id], "0.3");
    form->SetUpAfterOpening(kFisherTestId);
    EXPECT_EQ(Text(prop::kP1), "0.3");
    EXPECT_EQ(Text(prop::kP2), "0.2");
    // The value field follows the copied proportions, so a calculation keeps P1.
    EXPECT_EQ(Text(prop::kValue), "1.714286");
    Click(CEffectSizePanel::kCalculateButtonId);
    EXPECT_EQ(Result(), "0.3");

    // "ratio P1/P2" of 2, typed last, makes P1 twice P2.
    Click(CEffProportionsForm::kModeIds[prop::kRatio]);
    Type(Field(prop::kP2), "0.25");
    Type(Field(prop::kValue), "2");
    Click(CEffectSizePanel::kTransferButtonId);
    EXPECT_EQ(Text(prop::kP1), "0.5");
    EXPECT_EQ(host.writes, std::vector<std::string>{"Proportion p2=0.250000"});
    EXPECT_EQ(host.effectSizes, std::vector<double>{0.5});
    EXPECT_TRUE(dialogs.messages.empty());
}

// Leaving a good proportion while the other one holds text that is no
// number: the value field does not follow (it would read the other as 0
// and report an undefined odds ratio); the set-up from the main window
// reports the refused field and copies nothing over it.
TEST_F(TwoProportionsForm, AProportionThatIsNoNumberMovesNothingAndIsNotReplaced) {
    const QString value = Text(prop::kValue);
    Type(Field(prop::kP1), "0.4");
    Field(prop::kP2)->setText("0,7");
    Field(prop::kValue)->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(Text(prop::kValue), value);
    EXPECT_EQ(Result(), "?");

    host.ShowInput(ParameterNames[kProportionP2Id], "0.6");
    host.ShowInput(ParameterNames[kProportionP1Id], "0.3");
    form->SetUpAfterOpening(kFisherTestId);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "P2: Input error (illegal character?)");
    EXPECT_EQ(form->focusWidget(), Field(prop::kP2));
    EXPECT_EQ(Text(prop::kP1), "0.4");
    EXPECT_EQ(Text(prop::kP2), "0,7");
    EXPECT_EQ(Text(prop::kValue), value);
}

// The way a user goes: "Determine =>" beside the main window's effect size.
using ProportionsFromMainWindow = panel_test::MainWindowTest;

TEST_F(ProportionsFromMainWindow, OneProportionTakesAndWritesTheConstantProportion) {
    ASSERT_TRUE(frame->SelectTest(kProportionTestId));
    auto* panel = Determine<CEff_One_Prop>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(std::stod(panel->Edit(CEffProportionsForm::kP1Id)->text().toStdString()),
              std::stod(MainText(kConstantProportionId)));
    panel->Button(CEffProportionsForm::kModeIds[prop::kDifference])->click();
    panel->Edit(CEffProportionsForm::kP1Id)->setText("0.3");
    panel->Edit(CEffProportionsForm::kP2Id)->setText("0.45");
    panel->Edit(CEffProportionsForm::kValueId)->setText("0.15");
    panel->Button(CEffectSizePanel::kTransferButtonId)->click();
    EXPECT_NEAR(std::stod(MainText(kConstantProportionId)), 0.3, 1e-12);
    EXPECT_NEAR(std::stod(MainText(kEffectSizeGId)), 0.15, 1e-9);
    EXPECT_TRUE(dialogs.messages.empty());

    // Closed and opened again: the difference mode and P2 return.
    panel->Button(CEffectSizePanel::kCloseButtonId)->click();
    panel = Determine<CEff_One_Prop>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Edit(CEffProportionsForm::kP2Id)->text(), "0.45");
    EXPECT_TRUE(panel->Button(CEffProportionsForm::kModeIds[prop::kDifference])->isChecked());
}

// A field whose text is not one number (a decimal comma, a word) is
// refused on that field with the main window's message by every button
// that reads it; it is not read as the number it starts with, so no other
// field and nothing in the main window moves.
TEST_F(ProportionsFromMainWindow, TextThatIsNoNumberIsRefusedOnItsField) {
    ASSERT_TRUE(frame->SelectTest(kFisherTestId));
    auto* panel = Determine<CEff_Two_Prop>();
    ASSERT_NE(panel, nullptr);
    const std::string mainP1 = MainText(kProportionP1Id);
    const struct {
        int field;
        const char* text;
        int button;
    } cases[] = {
        {prop::kP2, "0,7", CEffectSizePanel::kCalculateButtonId},
        {prop::kP2, "0,7", CEffectSizePanel::kTransferButtonId},
        {prop::kP1, "abc", CEffectSizePanel::kCalculateButtonId},
        {prop::kValue, "0,1", CEffectSizePanel::kCalculateButtonId},
        {prop::kValue, "0,1", CEffProportionsForm::kSyncId},
        // The mode chosen again reads the value; another mode would not.
        {prop::kValue, "0,1", CEffProportionsForm::kModeIds[prop::kDifference]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in field " + std::to_string(c.field));
        panel->Button(CEffProportionsForm::kModeIds[prop::kDifference])->click();
        const char* texts[] = {"0.5", "0.6", "-0.1"};
        for (int field = 0; field < prop::kFieldCount; ++field)
            panel->Edit(CEffProportionsForm::kFieldIds[field])->setText(texts[field]);
        panel->Edit(CEffProportionsForm::kFieldIds[c.field])->setText(c.text);
        dialogs.messages.clear();
        panel->Button(c.button)->click();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        // Named by its label; the value field by the mode on whose row it stands.
        const char* names[] = {"P1", "P2", "difference P1 - P2"};
        EXPECT_EQ(dialogs.messages[0].text,
                  QString::fromLatin1(names[c.field]) + ": Input error (illegal character?)");
        EXPECT_EQ(panel->focusWidget(), panel->Edit(CEffProportionsForm::kFieldIds[c.field]));
        for (int field = 0; field < prop::kFieldCount; ++field) {
            EXPECT_EQ(panel->Edit(CEffProportionsForm::kFieldIds[field])->text(),
                      field == c.field ? c.text : texts[field]);
        }
        EXPECT_TRUE(panel->Button(CEffProportionsForm::kModeIds[prop::kDifference])->isChecked());
        EXPECT_EQ(panel->Edit(CEffectSizePanel::kEffectSizeId)->text(), "?");
        EXPECT_EQ(MainText(kProportionP1Id), mainP1);
    }
}

// The decimal comma the way a user meets it: typed into P2 of Fisher's
// test, the drawer closed with Esc, "Determine =>" again. The reopened
// drawer refuses the text on P2 and keeps it (not the number it starts
// with, nor the main window's P2); after the message, as after Calculate's,
// the drawer is active with the focus on P2 even though the window system
// handed the activation to the main window, and Esc closes it.
TEST_F(ProportionsFromMainWindow, ACommaLeftInP2IsRefusedOnItWhenTheDrawerOpensAgain) {
    ASSERT_TRUE(frame->SelectTest(kFisherTestId));
    frame->activateWindow();
    ASSERT_TRUE(widget_test::RunEventsUntil([&] { return frame->isActiveWindow(); }, 5000));
    CQuorixMainCompForm* main = frame->EditFieldForm();
    QAbstractButton* determine =
        main->Button(form_tables::DetermineButtonId(main->EffectSizeRow()));
    const std::string mainP1 = MainText(kProportionP1Id);
    const std::string mainP2 = MainText(kProportionP2Id);

    QTest::mouseClick(determine, Qt::LeftButton);
    auto* panel = dynamic_cast<CEff_Two_Prop*>(frame->EffectSizeDrawer()->Panel(0));
    ASSERT_NE(panel, nullptr);
    QLineEdit* p1 = panel->Edit(CEffProportionsForm::kP1Id);
    ASSERT_TRUE(DrawerHasFocusOn(p1));
    QTest::keyClick(p1, Qt::Key_Tab);
    QLineEdit* p2 = panel->Edit(CEffProportionsForm::kP2Id);
    ASSERT_EQ(QApplication::focusWidget(), p2);
    QTest::keyClicks(p2, "0,7");
    ASSERT_EQ(p2->text(), "0,7");
    QTest::keyClick(p2, Qt::Key_Escape);
    ASSERT_EQ(frame->EffectSizeDrawer(), nullptr);
    ASSERT_TRUE(widget_test::RunEventsUntil([&] { return frame->isActiveWindow(); }, 5000));
    EXPECT_TRUE(dialogs.messages.empty());

    // Where a message box closes, the window system activates the main
    // window.
    dialogs.messageClosed = [&] {
        frame->activateWindow();
        widget_test::RunEventsUntil([&] { return frame->isActiveWindow(); }, 5000);
    };
    QTest::mouseClick(determine, Qt::LeftButton);
    panel = dynamic_cast<CEff_Two_Prop*>(frame->EffectSizeDrawer()->Panel(0));
    ASSERT_NE(panel, nullptr);
    p2 = panel->Edit(CEffProportionsForm::kP2Id);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "P2: Input error (illegal character?)");
    EXPECT_EQ(p2->text(), "0,7");
    EXPECT_TRUE(DrawerHasFocusOn(p2));
    EXPECT_EQ(p2->selectedText(), "0,7");
    EXPECT_EQ(MainText(kProportionP1Id), mainP1);
    EXPECT_EQ(MainText(kProportionP2Id), mainP2);

    // Calculate (Enter in the field) refuses it the same way and gives the
    // focus back to it.
    QTest::keyClick(p2, Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, "P2: Input error (illegal character?)");
    EXPECT_TRUE(DrawerHasFocusOn(p2));
    EXPECT_EQ(panel->Edit(CEffectSizePanel::kEffectSizeId)->text(), "?");

    // Esc reaches the drawer again and closes it, keeping the text.
    dialogs.messageClosed = nullptr;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(frame->EffectSizeDrawer(), nullptr);
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(MainText(kProportionP2Id), mainP2);
    QTest::mouseClick(determine, Qt::LeftButton);
    panel = dynamic_cast<CEff_Two_Prop*>(frame->EffectSizeDrawer()->Panel(0));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Edit(CEffProportionsForm::kP2Id)->text(), "0,7");
}

// A proportion left refused (a decimal comma, an emptied field), the drawer
// closed with Esc and opened again with "Determine =>": after OK on the
// message every field shows what it showed at closing, not a default of the
// panel, and a good proportion typed then moves the value field the same
// way whether Enter or a click on "Calculate" ends it. The given proportion
// (P1 of the binomial test, P1 of Fisher's test as copied from the main
// window) stays as the user left it, and the transfer writes what is shown.
struct ProportionScenario {
    int testId;
    std::vector<std::pair<int, const char*>> main;
    const char* valueAtClose;
    const char* p2;
    // P1, the value field and the effect size after the calculation.
    const char* shown[3];
    // The main window's proportion inputs and effect size after the transfer.
    std::vector<std::pair<int, double>> written;
};

// The value field is the odds ratio (1 - base) P / ((1 - P) base) of the
// given proportion ("base": P1 of the binomial test, P2 of Fisher's) and the
// derived one, worked by hand: Fisher's 0.4 * 0.5 / (0.5 * 0.6) = 2/3 at
// closing and 0.3 * 0.5 / (0.5 * 0.7) = 3/7 after; the binomial test's
// 0.6 * 0.55 / (0.45 * 0.4) = 11/6 and 0.6 * 0.8 / (0.2 * 0.4) = 6.
const ProportionScenario kFisher = {kFisherTestId,
                                    {{kProportionP1Id, "0.5"}, {kProportionP2Id, "0.6"}},
                                    "0.6666667",
                                    "0.7",
                                    {"0.5", "0.4285714", "0.5"},
                                    {{kProportionP1Id, 0.5}, {kProportionP2Id, 0.7}}};
// P1 typed in the main window with two decimals stays as typed: the value
// field follows it, and nothing derives it again from the value's seven
// digits.
const ProportionScenario kFisherTwoDecimals = {
    kFisherTestId,
    {{kProportionP1Id, "0.50"}, {kProportionP2Id, "0.6"}},
    "0.6666667",
    "0.7",
    {"0.50", "0.4285714", "0.5"},
    {{kProportionP1Id, 0.5}, {kProportionP2Id, 0.7}}};
const ProportionScenario kBinomialTwoDecimals = {
    kProportionTestId,    {{kConstantProportionId, "0.40"}},
    "1.833333",           "0.8",
    {"0.40", "6", "0.4"}, {{kConstantProportionId, 0.4}, {kEffectSizeGId, 0.4}}};
const ProportionScenario kBinomial = {
    kProportionTestId,   {{kConstantProportionId, "0.4"}},
    "1.833333",          "0.8",
    {"0.4", "6", "0.4"}, {{kConstantProportionId, 0.4}, {kEffectSizeGId, 0.4}}};

struct RefusedProportionCase {
    const char* name;
    const ProportionScenario* scenario;
    const char* refused;
    bool enter;
};

void PrintTo(const RefusedProportionCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedProportionComesBack : public panel_test::MainWindowTest,
                                   public ::testing::WithParamInterface<RefusedProportionCase> {};

TEST_P(RefusedProportionComesBack, AndTheOthersFollowWhatIsShown) {
    const ProportionScenario& c = *GetParam().scenario;
    const char* const refused = GetParam().refused;
    ASSERT_TRUE(frame->SelectTest(c.testId));
    for (const auto& [id, text] : c.main) TypeInMain(id, text);
    QAbstractButton* determine = DetermineButton();
    ASSERT_NE(determine, nullptr);
    auto panel = [&] {
        CDrawerWnd* drawer = frame->EffectSizeDrawer();
        return drawer ? dynamic_cast<CEffProportionsForm*>(drawer->Panel(0)) : nullptr;
    };
    auto text = [&](int id) { return panel()->Edit(id)->text().toStdString(); };

    QTest::mouseClick(determine, Qt::LeftButton);
    ASSERT_NE(panel(), nullptr);
    const std::string p1 = text(CEffProportionsForm::kP1Id);
    EXPECT_EQ(text(CEffProportionsForm::kValueId), c.valueAtClose);
    QLineEdit* p2 = panel()->Edit(CEffProportionsForm::kP2Id);
    ASSERT_TRUE(DrawerHasFocusOn(panel()->Edit(CEffProportionsForm::kP1Id)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), p2);
    QTest::keyClick(p2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(p2, Qt::Key_Delete);
    QTest::keyClicks(p2, refused);
    QTest::keyClick(p2, Qt::Key_Escape);
    ASSERT_EQ(frame->EffectSizeDrawer(), nullptr);

    QTest::mouseClick(determine, Qt::LeftButton);
    ASSERT_NE(panel(), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              *refused ? "P2: Input error (illegal character?)" : "P2: Input error (empty field)");
    p2 = panel()->Edit(CEffProportionsForm::kP2Id);
    EXPECT_TRUE(DrawerHasFocusOn(p2));
    EXPECT_EQ(text(CEffProportionsForm::kP2Id), refused);
    EXPECT_EQ(text(CEffProportionsForm::kP1Id), p1);
    EXPECT_EQ(text(CEffProportionsForm::kValueId), c.valueAtClose);

    QTest::keyClick(p2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(p2, Qt::Key_Delete);
    QTest::keyClicks(p2, c.p2);
    if (GetParam().enter) {
        QTest::keyClick(p2, Qt::Key_Return);
    } else {
        QTest::mouseClick(panel()->Button(CEffectSizePanel::kCalculateButtonId), Qt::LeftButton);
    }
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(text(CEffProportionsForm::kP1Id), c.shown[0]);
    EXPECT_EQ(text(CEffProportionsForm::kP2Id), c.p2);
    EXPECT_EQ(text(CEffProportionsForm::kValueId), c.shown[1]);
    EXPECT_EQ(text(CEffectSizePanel::kEffectSizeId), c.shown[2]);

    QTest::mouseClick(panel()->Button(CEffectSizePanel::kTransferButtonId), Qt::LeftButton);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    for (const auto& [id, value] : c.written) EXPECT_NEAR(std::stod(MainText(id)), value, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, RefusedProportionComesBack,
    ::testing::Values(
        RefusedProportionCase{"FisherCommaEnter", &kFisher, "0,7", true},
        RefusedProportionCase{"FisherCommaClick", &kFisher, "0,7", false},
        RefusedProportionCase{"FisherEmptiedEnter", &kFisher, "", true},
        RefusedProportionCase{"FisherTwoDecimalsEnter", &kFisherTwoDecimals, "0,7", true},
        RefusedProportionCase{"BinomialTwoDecimalsEnter", &kBinomialTwoDecimals, "0,7", true},
        RefusedProportionCase{"BinomialCommaEnter", &kBinomial, "0,7", true},
        RefusedProportionCase{"BinomialEmptiedEnter", &kBinomial, "", true},
        RefusedProportionCase{"BinomialEmptiedClick", &kBinomial, "", false}),
    [](const ::testing::TestParamInfo<RefusedProportionCase>& param) { return param.param.name; });

// A negative odds ratio or ratio has no proportion, however near 0 or large
// it is (from -1e17 on the odds ratio's formula rounds to a proportion of
// exactly 1) and on either side of -1: it is refused on the value field by
// every path that reads it, with a message that names that field; the
// fields keep what was typed, the mode stays, and nothing reaches the main
// window. Another mode does not read it: chosen, it takes the value the
// proportions give, which a calculation keeps, and says nothing. An odds
// ratio or ratio of 0 is a proportion of 0 and calculates: the derived
// proportion is the base times the ratio, and odds of 0 belong to a
// proportion of 0 alone.
TEST_F(ProportionsFromMainWindow,
       ANegativeRatioOrOddsRatioIsRefusedOnItsFieldAndNothingIsTransferred) {
    const char* const odds[] = {"-1e-320",   "-1e-300", "-0.5",  "-0.999999", "-1",
                                "-1.000001", "-5",      "-1e17", "-1e308"};
    using Form = CEffProportionsForm;
    const auto click = [](QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    };
    // The ratio's mode or the odds ratio's: 1 or 2.
    int mode = prop::kOddsRatio;
    const struct {
        const char* name;
        std::function<void(Form*)> run;
        // The mode a click chooses, which reads no value; -1 for a reading.
        std::function<int()> other;
    } paths[] = {
        {"Enter", [](Form* p) { QTest::keyClick(p->Edit(Form::kValueId), Qt::Key_Return); },
         [] { return -1; }},
        {"Calculate", [&](Form* p) { click(p->Button(CEffectSizePanel::kCalculateButtonId)); },
         [] { return -1; }},
        {"transfer clicked",
         [&](Form* p) { click(p->Button(CEffectSizePanel::kTransferButtonId)); },
         [] { return -1; }},
        {"transfer pressed",
         [](Form* p) {
             QAbstractButton* transfer = p->Button(CEffectSizePanel::kTransferButtonId);
             transfer->setFocus(Qt::TabFocusReason);
             QTest::keyClick(transfer, Qt::Key_Space);
         },
         [] { return -1; }},
        {"Sync values", [&](Form* p) { click(p->Button(Form::kSyncId)); }, [] { return -1; }},
        {"the mode again", [&](Form* p) { click(p->Button(Form::kModeIds[mode])); },
         [] { return -1; }},
        {"to difference", [&](Form* p) { click(p->Button(Form::kModeIds[prop::kDifference])); },
         [] { return int{prop::kDifference}; }},
        {"to the other ratio", [&](Form* p) { click(p->Button(Form::kModeIds[3 - mode])); },
         [&] { return 3 - mode; }},
    };
    const struct {
        int test;
        const prop::Roles* roles;
        int effectId;
        const char* effectOfZero;
    } panels[] = {
        {kProportionTestId, &prop::kOneProportion, kEffectSizeGId, "-0.5"},
        {kFisherTestId, &prop::kTwoProportions, kProportionP1Id, "0"},
    };
    for (const auto& panelCase : panels) {
        ASSERT_TRUE(frame->SelectTest(panelCase.test));
        auto* panel = Determine<Form>();
        ASSERT_NE(panel, nullptr);
        const auto text = [&](int id) { return panel->Edit(id)->text().toStdString(); };
        const auto mainTexts = [&] {
            std::vector<std::string> texts;
            for (const Property* input : frame->Inputs()) texts.push_back(input->text);
            return texts;
        };
        const auto start = [&](const char* value) {
            click(panel->Button(Form::kModeIds[mode]));
            panel->Edit(Form::kP1Id)->setText("0.5");
            panel->Edit(Form::kP2Id)->setText("0.55");
            QLineEdit* edit = panel->Edit(Form::kValueId);
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, value);
        };
        for (const int ratioMode : {prop::kOddsRatio, prop::kRatio}) {
            mode = ratioMode;
            const std::string refusal = mode == prop::kOddsRatio
                                            ? prop::kNegativeOddsRatioMessage
                                            : panelCase.roles->negativeRatioMessage;
            const std::vector<std::string> before = mainTexts();
            for (const char* value : odds) {
                for (const auto& path : paths) {
                    SCOPED_TRACE(std::to_string(panelCase.test) + ", mode " + std::to_string(mode) +
                                 ", " + value + ", " + path.name);
                    start(value);
                    dialogs.messages.clear();
                    path.run(panel);
                    if (const int other = path.other(); other >= 0) {
                        EXPECT_TRUE(dialogs.messages.empty());
                        EXPECT_TRUE(panel->Button(Form::kModeIds[other])->isChecked());
                        EXPECT_NE(text(Form::kValueId), value);
                        click(panel->Button(CEffectSizePanel::kCalculateButtonId));
                        EXPECT_TRUE(dialogs.messages.empty());
                        EXPECT_EQ(text(Form::kP1Id), "0.5");
                        EXPECT_EQ(text(Form::kP2Id), "0.55");
                        EXPECT_EQ(mainTexts(), before);
                        continue;
                    }
                    ASSERT_EQ(dialogs.messages.size(), 1u);
                    EXPECT_EQ(dialogs.messages[0].text.toStdString(), refusal);
                    EXPECT_EQ(panel->focusWidget(), panel->Edit(Form::kValueId));
                    EXPECT_EQ(text(Form::kP1Id), "0.5");
                    EXPECT_EQ(text(Form::kP2Id), "0.55");
                    EXPECT_EQ(text(Form::kValueId), value);
                    EXPECT_TRUE(panel->Button(Form::kModeIds[mode])->isChecked());
                    EXPECT_EQ(text(CEffectSizePanel::kEffectSizeId), "?");
                    EXPECT_EQ(mainTexts(), before);
                }
            }
            SCOPED_TRACE(std::to_string(panelCase.test) + ", mode " + std::to_string(mode) + ", 0");
            start("0");
            dialogs.messages.clear();
            click(panel->Button(CEffectSizePanel::kTransferButtonId));
            EXPECT_TRUE(dialogs.messages.empty());
            EXPECT_EQ(text(panelCase.roles->derived == prop::kP2 ? Form::kP2Id : Form::kP1Id), "0");
            EXPECT_EQ(text(CEffectSizePanel::kEffectSizeId), panelCase.effectOfZero);
            EXPECT_EQ(std::stod(MainText(panelCase.effectId)), std::stod(panelCase.effectOfZero));
        }
        panel->Button(CEffectSizePanel::kCloseButtonId)->click();
    }
}

TEST_F(ProportionsFromMainWindow, FisherTestGetsTheTwoProportionsPanel) {
    ASSERT_TRUE(frame->SelectTest(kFisherTestId));
    auto* panel = Determine<CEff_Two_Prop>();
    ASSERT_NE(panel, nullptr);
    panel->Button(CEffectSizePanel::kTransferButtonId)->click();
    EXPECT_NEAR(std::stod(MainText(kProportionP1Id)),
                std::stod(panel->Edit(CEffProportionsForm::kP1Id)->text().toStdString()), 1e-9);
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
