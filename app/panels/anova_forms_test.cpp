// The ANOVA forms: the omnibus panel's group table, count and "Equal n", the
// special-effects panel's modes, the questions of a transfer through a fake
// host, the store, and the procedure selector reached by "Determine =>".

#include "app/panels/anova_forms.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <memory>

#include "analysis/ids.h"
#include "analysis/parameter_names.h"
#include "analysis/property.h"
#include "app/drawer/drawer_wnd.h"
#include "app/drawer/panel_host.h"
#include "app/forms/form_tables.h"
#include "app/forms/main_comp_form.h"
#include "app/frame/frame_test_support.h"
#include "app/frame/main_frame.h"
#include "app/frame/quorix_app.h"
#include "platform/scripted_dialogs.h"
#include "platform/widget_test_main.h"
#include "ui/grid/grid_ctrl.h"

namespace {

namespace omni = effectsize::anova_omnibus;
namespace special = effectsize::anova_special;
using platform::MessageAnswer;

// Sends the key's press and release straight to the widget with sendEvent, so its handlers have
// run when this returns; a key code of 0 with text makes an edit insert that text as a typed
// character.
void PressKey(QWidget* target, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Replaces an edit's text as a user does, key by key.
void Type(QLineEdit* edit, const char* text) {
    // Select-all then Delete clears the old text through the edit's own key handling, and each
    // Latin-1 character then arrives as its own key event, so a field that reacts to edits sees
    // what a keyboard would send.
    edit->setFocus();
    edit->selectAll();
    PressKey(edit, Qt::Key_Delete);
    for (const QChar c : QString::fromLatin1(text)) PressKey(edit, 0, QString(c));
}

// The main window as a panel sees it: "Number of groups" and "Total sample
// size" when shown, and a record of what the panel wrote.
class FakeHost : public PanelHost {
  public:
    // Lookups answer only from `inputs`, so a test that never calls Show gives a host whose main
    // window shows neither count.
    Property* FindParameter(std::string label) override { return inputs.Find(label); }
    // Records each write as "label=value" with the value cut to a whole number, so tests compare
    // writes as strings such as "Total sample size=40"; a fractional value would lose its fraction
    // here.
    void SetParameterValue(std::string label, double value) override {
        writes.push_back(label + "=" + std::to_string(static_cast<long>(value)));
    }
    void SetEffectSize(double value) override { effectSizes.push_back(value); }
    PropertyList* GetCurrentInputStore() override { return &store; }
    void CloseEffectSizeDrawer() override { ++closes; }
    PowerAnalysis* CurrentTest() const override { return nullptr; }

    // Adds a main-window input under the parameter's name, as a PropertyLong holding `value`.
    void Show(int id, long value) { inputs.push_back(new PropertyLong(ParameterNames[id], value)); }

    PropertyList inputs;
    PropertyList store;
    std::vector<std::string> writes;
    std::vector<double> effectSizes;
    int closes = 0;
};

// An in-place edit of a table cell as the grid ends it.
void EditCell(CGridCtrl* grid, int row, int col, const char* text) {
    // Calls the grid's end-of-edit handler directly, the point where an in-place edit commits, so
    // whatever follows a finished edit runs without an editor widget being opened.
    grid->OnEndEditCell(row, col, QString::fromLatin1(text));
}

class OmnibusForm : public ::testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<CEff_F_Anova_Omni>(&host);
        // Created with no parent, then shown and activated, so focus and key events reach its
        // fields as in a user's window.
        ASSERT_TRUE(form->Create(nullptr, QPoint(0, 0)));
        form->show();
        form->activateWindow();
    }
    QLineEdit* Count() const { return form->Edit(CEff_F_Anova_Omni::kGroupCountId); }
    QString Result() const { return form->ControlText(CEffectSizePanel::kEffectSizeId); }
    QString Total() const { return form->ControlText(CEff_F_Anova_Omni::kTotalId); }
    CGridCtrl* Grid() const { return form->Grid(); }
    void Click(int id) { form->Button(id)->click(); }
    // Rows 1..4 of column 1 get the means 1, 2, 3, 4; row 0 holds the headers, so group i sits in
    // row i.
    void MeansOneToFour() {
        for (int i = 0; i < 4; ++i) EditCell(Grid(), i + 1, 1, std::to_string(i + 1).c_str());
    }

    // Members are destroyed in reverse order, so the form goes first while the host and the
    // scripted dialogs it reports to still exist.
    platform::ScriptedDialogs dialogs;
    FakeHost host;
    std::unique_ptr<CEff_F_Anova_Omni> form;
};

TEST_F(OmnibusForm, TableCountAndEqualNAsTheUserWorksThem) {
    EXPECT_EQ(Result(), "?");
    // The default table has 4 groups plus the header row, each group of size 5, hence the total of
    // 20.
    ASSERT_EQ(Grid()->GetRowCount(), 5);
    EXPECT_EQ(Grid()->GetItemText(0, 1), "Mean");
    EXPECT_EQ(Grid()->GetItemText(4, 2), "5");
    EXPECT_EQ(Total(), "20");
    EXPECT_EQ(form->ControlText(CEff_F_Anova_Omni::kSigmaLabelId),
              QString::fromUtf8("SD \u03c3 within each group"));

    MeansOneToFour();
    Click(CEffectSizePanel::kCalculateButtonId);
    // With four equal sizes the means 1..4 vary about 2.5 by (2.25+0.25+0.25+2.25)/4 = 1.25, and
    // sqrt(1.25) = 1.118034, the f for an SD of 1.
    EXPECT_EQ(Result(), "1.118034");
    EditCell(Grid(), 1, 2, "10");  // a table edit makes f stale and sums again
    EXPECT_EQ(Result(), "?");
    // Sizes 10, 5, 5 and 5 now sum to 25.
    EXPECT_EQ(Total(), "25");

    // 4 -> 6 by the spin, 6 -> 3 by Enter, and back to 6: the hidden rows return.
    form->findChild<QToolButton*>(QStringLiteral("up"))->click();
    // Two steps up from 4 give 6 groups and 7 rows.
    form->findChild<QToolButton*>(QStringLiteral("up"))->click();
    EXPECT_EQ(Count()->text(), "6");
    ASSERT_EQ(Grid()->GetRowCount(), 7);
    EditCell(Grid(), 6, 1, "7.125");
    Type(Count(), "3");
    PressKey(Count(), Qt::Key_Return);
    EXPECT_EQ(Grid()->GetRowCount(), 4);
    // Only the shown groups count: sizes 10, 5 and 5 give 20, though rows 4..6 are kept hidden.
    EXPECT_EQ(Total(), "20");
    EXPECT_EQ(Result(), "?");  // Enter in the count does not calculate
    Type(Count(), "6");
    PressKey(Count(), Qt::Key_Return);
    // Returning to 6 shows the kept row 6 again with its mean, and row 1 with its size of 10.
    EXPECT_EQ(Grid()->GetItemText(6, 1), "7.125");
    EXPECT_EQ(Grid()->GetItemText(1, 2), "10");

    // A count out of range is refused before the table changes.
    Type(Count(), "51");
    PressKey(Count(), Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.toStdString(),
              std::string("Number of groups: ") + omni::kGroupCountMessage);
    EXPECT_EQ(Grid()->GetRowCount(), 7);
    EXPECT_EQ(form->focusWidget(), Count());
    // The spin holds the count at 50.
    Type(Count(), "50");
    // The typed 50 is taken before the step, and the step up stops at the upper bound, so the
    // table holds 50 groups.
    form->findChild<QToolButton*>(QStringLiteral("up"))->click();
    EXPECT_EQ(Count()->text(), "50");
    EXPECT_EQ(Grid()->GetRowCount(), 51);

    // "Equal n" gives every shown group the typed size.
    Type(Count(), "3");
    PressKey(Count(), Qt::Key_Return);
    Type(form->Edit(CEff_F_Anova_Omni::kEqualNId), "4");
    Click(CEff_F_Anova_Omni::kEqualNButtonId);
    // Three groups of 4 give 12.
    EXPECT_EQ(Total(), "12");
    EXPECT_EQ(Grid()->GetItemText(1, 2), "4");
}

TEST_F(OmnibusForm, LeavingTheCountByTabResizesTheTable) {
    // The form is made the active window so that Tab moves the focus onward as it does for a user.
    QApplication::setActiveWindow(form.get());
    Count()->setFocus();
    Type(Count(), "3");
    PressKey(Count(), Qt::Key_Tab);
    EXPECT_NE(form->focusWidget(), Count());
    EXPECT_EQ(Grid()->GetRowCount(), 4);
    // A fresh table keeps each group at size 5, so three groups total 15.
    EXPECT_EQ(Total(), "15");
    EXPECT_TRUE(dialogs.messages.empty());
    // A count out of range is refused before the table changes, and the
    // focus stays in the field.
    Count()->setFocus();
    Type(Count(), "51");
    PressKey(Count(), Qt::Key_Tab);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.toStdString(),
              std::string("Number of groups: ") + omni::kGroupCountMessage);
    EXPECT_EQ(form->focusWidget(), Count());
    EXPECT_EQ(Grid()->GetRowCount(), 4);
}

TEST_F(OmnibusForm, AFailedCheckFocusesItsCellOrFieldAndTransfersNothing) {
    // A size of 0 in group 2 fails the check; the transfer runs the check first and shows one
    // message.
    EditCell(Grid(), 2, 2, "0");
    Click(CEffectSizePanel::kTransferButtonId);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.toStdString(), omni::kSizeMessage);
    // The refused cell alone becomes the focused and selected cell, so the user lands on it.
    EXPECT_EQ(Grid()->GetFocusCell(), CCellID(2, 2));
    EXPECT_TRUE(Grid()->IsCellSelected(2, 2));
    EXPECT_EQ(Grid()->GetSelectedCount(), 1);

    EditCell(Grid(), 2, 2, "5");
    // With the size fixed the check reaches sigma; an SD of 0 is below the bound 1e-16 the message
    // names.
    Type(form->Edit(CEff_F_Anova_Omni::kSigmaId), "0");
    Click(CEffectSizePanel::kTransferButtonId);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, QString::fromUtf8("The SD \u03c3 in each group must be "
                                                          "greater than 1e-16"));
    EXPECT_EQ(form->focusWidget(), form->Edit(CEff_F_Anova_Omni::kSigmaId));
    // Neither refusal reached the host: no effect size and no written count.
    EXPECT_TRUE(host.effectSizes.empty());
    EXPECT_TRUE(host.writes.empty());
}

TEST_F(OmnibusForm, TransferAsksBeforeEachCountChanges) {
    host.Show(kNumberOfGroupsId, 3);
    host.Show(kTotalSampleSizeId, 30);
    // Sizes 10 and 30 with means 0 and 1: f = 0.4330127, N = 40.
    Type(Count(), "2");
    PressKey(Count(), Qt::Key_Return);
    EditCell(Grid(), 1, 2, "10");
    // Group 1 keeps mean 0 with size 10, group 2 has mean 1 and size 30: the weighted mean is
    // 30/40 = 0.75, the weighted variance (10*0.5625 + 30*0.0625)/40 = 0.1875, and its root is the
    // f checked below.
    EditCell(Grid(), 2, 1, "1");
    EditCell(Grid(), 2, 2, "30");

    struct Case {
        std::vector<MessageAnswer> answers;
        std::vector<std::string> writes;
        bool effectSize;
    };
    // Each case scripts answers to the questions in turn: the group count (form 2, main window 3),
    // then the total (40 against 30). Cancel at either question stops the transfer; No to both
    // still sends f but no count; Yes to both writes both counts and f.
    const Case cases[] = {
        {{MessageAnswer::Cancel}, {}, false},
        {{MessageAnswer::No, MessageAnswer::Cancel}, {}, false},
        {{MessageAnswer::No, MessageAnswer::No}, {}, true},
        {{MessageAnswer::Yes, MessageAnswer::Yes},
         {"Number of groups=2", "Total sample size=40"},
         true},
    };
    for (const Case& c : cases) {
        host.writes.clear();
        host.effectSizes.clear();
        dialogs.messages.clear();
        for (MessageAnswer a : c.answers) dialogs.QueueMessageAnswer(a);
        Click(CEffectSizePanel::kTransferButtonId);
        // The result is calculated and shown in every case, even when the transfer is cancelled.
        EXPECT_EQ(Result(), "0.4330127");
        // One message per scripted answer: the second question comes only after a No or Yes to the
        // first.
        EXPECT_EQ(dialogs.messages.size(), c.answers.size());
        EXPECT_EQ(host.writes, c.writes);
        EXPECT_EQ(host.effectSizes.size(), c.effectSize ? 1u : 0u);
        if (c.effectSize) {
            EXPECT_NEAR(host.effectSizes[0], 0.4330127018922193, 1e-15);
        }
    }
    // The first question names the form's count 2 and the main window's 3.
    EXPECT_EQ(dialogs.messages[0].text.toStdString(), omni::GroupCountQuestion(2, 3));
}

TEST_F(OmnibusForm, StoreRoundTripKeepsTextsRowsAndAnEmptiedSigma) {
    MeansOneToFour();
    EditCell(Grid(), 3, 1, "=3");  // kept as typed; it reads as 0
    Type(form->Edit(CEff_F_Anova_Omni::kSigmaId), "");
    Type(Count(), "2");
    PressKey(Count(), Qt::Key_Return);
    // Saved with two groups shown, sigma empty and rows 3 and 4 kept beyond them.
    ASSERT_TRUE(form->SaveInputs(&host.store));

    CEff_F_Anova_Omni again(&host);
    ASSERT_TRUE(again.Create(nullptr, QPoint(0, 0)));
    ASSERT_TRUE(again.RestoreInputs(&host.store));
    // The restored form shows the saved count of 2 groups plus the header row, and no result until
    // a calculation.
    EXPECT_EQ(again.Grid()->GetRowCount(), 3);
    EXPECT_EQ(again.ControlText(CEff_F_Anova_Omni::kSigmaId), "");
    EXPECT_EQ(again.ControlText(CEffectSizePanel::kEffectSizeId), "?");
    // The count is set as text without key events, then applied by a direct call, the same step
    // the field's Enter takes.
    again.SetDlgItemString(CEff_F_Anova_Omni::kGroupCountId, "4");
    ASSERT_TRUE(again.ApplyGroupCount());
    // The hidden rows came through the store: row 3 with its text as typed and row 4 with mean 4.
    EXPECT_EQ(again.Grid()->GetItemText(3, 1), "=3");
    EXPECT_EQ(again.Grid()->GetItemText(4, 1), "4");
}

class SpecialForm : public ::testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<CEff_F_Anova_Special>(&host);
        ASSERT_TRUE(form->Create(nullptr, QPoint(0, 0)));
        form->show();
        form->activateWindow();
    }
    QLineEdit* Field(int field) const { return form->Edit(CEff_F_Anova_Special::kFieldIds[field]); }
    QString Result() const { return form->ControlText(CEffectSizePanel::kEffectSizeId); }

    platform::ScriptedDialogs dialogs;
    FakeHost host;
    std::unique_ptr<CEff_F_Anova_Special> form;
};

TEST_F(SpecialForm, ModesCalculateAndRefuseAnInfiniteF) {
    EXPECT_EQ(Result(), "?");
    EXPECT_TRUE(Field(special::kEffectVariance)->isEnabled());
    // In the default mode, from the variances, partial eta squared is an output: read-only and
    // filled by the calculation.
    EXPECT_TRUE(Field(special::kEta2)->isReadOnly());
    EXPECT_EQ(form->ControlText(CEff_F_Anova_Special::kEta2LabelId),
              QString::fromUtf8("Partial \u03b7\u00b2"));
    Type(Field(special::kErrorVariance), "3");
    PressKey(Field(special::kErrorVariance), Qt::Key_Return);
    // Enter in a field calculates here; the shown f = sqrt(1/3) and eta² = (1/3)/(1+1/3) = 0.25
    // fit an effect variance of 1 over an error variance of 3.
    EXPECT_EQ(Result(), "0.5773503");
    EXPECT_EQ(Field(special::kEta2)->text(), "0.25");

    form->Button(CEff_F_Anova_Special::kDirectRadioId)->click();
    // A mode change clears the result and swaps which fields can be edited.
    EXPECT_EQ(Result(), "?");
    EXPECT_FALSE(Field(special::kEffectVariance)->isEnabled());
    EXPECT_FALSE(Field(special::kEta2)->isReadOnly());
    Type(Field(special::kEta2), "1");
    // Eta squared of 1 lies outside the open range, where f would be infinite; the transfer
    // refuses it and focuses the field.
    form->Button(CEffectSizePanel::kTransferButtonId)->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QString::fromUtf8("\u03b7\u00b2 outside of admissible range (1e-19,1-1e-19)"));
    EXPECT_EQ(form->focusWidget(), Field(special::kEta2));
    EXPECT_TRUE(host.effectSizes.empty());
    Type(Field(special::kEta2), "0.5");
    form->Button(CEffectSizePanel::kTransferButtonId)->click();
    // eta² = 0.5 gives f = sqrt(0.5/(1-0.5)) = 1.
    EXPECT_EQ(host.effectSizes, std::vector<double>{1.0});

    // The variance within groups names itself in its message.
    form->SetVarianceType(1);
    // Switching back is accepted because the fields read well under the direct mode, eta² being
    // 0.5; type 1 has already renamed the denominator.
    form->Button(CEff_F_Anova_Special::kFromVariancesRadioId)->click();
    Type(Field(special::kErrorVariance), "0");
    form->Button(CEffectSizePanel::kCalculateButtonId)->click();
    // The refusal message for the denominator follows the variance type.
    EXPECT_EQ(dialogs.messages.back().text.toStdString(), special::DenominatorMessage(1));
    EXPECT_EQ(form->ControlText(CEff_F_Anova_Special::kVarianceLabelId), "Variance within groups");
    EXPECT_EQ(form->focusWidget(), Field(special::kErrorVariance));
}

TEST_F(SpecialForm, StoreRoundTripKeepsModeTypeAndTexts) {
    form->SetVarianceType(1);
    form->Button(CEff_F_Anova_Special::kDirectRadioId)->click();
    // Emptied before: a change of mode would have refused it.
    Field(special::kEffectVariance)->setText("");
    Type(Field(special::kEta2), "=1/4");
    // The store gets the mode, the variance type and each field's text as shown, empty and formula
    // texts included.
    ASSERT_TRUE(form->SaveInputs(&host.store));

    CEff_F_Anova_Special again(&host);
    ASSERT_TRUE(again.Create(nullptr, QPoint(0, 0)));
    ASSERT_TRUE(again.RestoreInputs(&host.store));
    // Restoring applies the saved mode: the direct radio is checked and the error variance field
    // disabled.
    EXPECT_TRUE(again.Button(CEff_F_Anova_Special::kDirectRadioId)->isChecked());
    EXPECT_EQ(again.ControlText(CEff_F_Anova_Special::kFieldIds[special::kEffectVariance]), "");
    EXPECT_EQ(again.ControlText(CEff_F_Anova_Special::kFieldIds[special::kEta2]), "=1/4");
    EXPECT_EQ(again.ControlText(CEff_F_Anova_Special::kVarianceLabelId), "Variance within groups");
    EXPECT_FALSE(again.Edit(CEff_F_Anova_Special::kFieldIds[special::kErrorVariance])->isEnabled());
}

// The way a user goes: "Determine =>" of the one-way ANOVA's effect size.
class AnovaFromMainWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // The whole application is started, so the panels are reached through the main frame and
        // its drawer.
        ASSERT_TRUE(app.InitInstance());
        frame = app.MainFrame();
        frame->SetDrawerAnimation(false, false);
        frame->show();
    }
    void TearDown() override { frame_test::ForgetScriptedFamilies(); }

    CEff_SelectAnovaOmniSpecial* Determine() {
        CQuorixMainCompForm* main = frame->EditFieldForm();
        // Clicks "Determine =>" in the effect size's row of the main form; the drawer's first
        // panel should then be the procedure selector, and null comes back when there is no drawer
        // or the panel is of another type.
        main->Button(form_tables::DetermineButtonId(main->EffectSizeRow()))->click();
        CDrawerWnd* drawer = frame->EffectSizeDrawer();
        return drawer ? dynamic_cast<CEff_SelectAnovaOmniSpecial*>(drawer->Panel(0)) : nullptr;
    }
    template <class Panel>
    Panel* Procedure() const {
        CDrawerWnd* drawer = frame->EffectSizeDrawer();
        // The procedure's panel is the drawer's second; with any other panel count, or a panel of
        // another type, this gives null.
        return drawer && drawer->PanelCount() == 2 ? dynamic_cast<Panel*>(drawer->Panel(1))
                                                   : nullptr;
    }
    void Choose(CEff_SelectAnovaOmniSpecial* selector, int method) {
        QComboBox* list = selector->List(CEff_SelectAnovaOmniSpecial::kMethodListId);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // signal is emitted by hand; processEvents then handles posted events before the drawer is
        // looked at again.
        list->setCurrentIndex(method);
        emit list->activated(method);
        QApplication::processEvents();
    }
    std::string Main(int id) {
        Property* input = frame->FindParameter(ParameterNames[id]);
        return input ? input->text : "<none>";
    }

    platform::ScriptedDialogs dialogs;
    CQuorixNTApp app;
    CMainFrame* frame = nullptr;
};

TEST_F(AnovaFromMainWindow, ProceduresKeepTheirInputsAndTheMeansTransferCounts) {
    ASSERT_TRUE(frame->SelectTest(kAnovaGlobalTestId));
    // Post hoc: the total sample size is an input.
    for (int i = 0; i < static_cast<int>(frame->AnalysisTypes().size()); ++i) {
        if (static_cast<PropertyLong*>(frame->AnalysisTypes()[i])->GetValue() == kPostHoc)
            frame->SetChosenType(i);
    }
    ASSERT_EQ(frame->CurrentAnalysis(), kPostHoc);
    frame->ApplyTestToForms();
    frame->SetParameterValue(ParameterNames[kNumberOfGroupsId], 3);
    frame->SetParameterValue(ParameterNames[kTotalSampleSizeId], 10);
    // Opening the drawer copies the main window's values into the means panel.
    CEff_SelectAnovaOmniSpecial* selector = Determine();
    ASSERT_NE(selector, nullptr);
    auto* means = Procedure<CEff_F_Anova_Omni>();
    ASSERT_NE(means, nullptr);
    // k = 3 and N = 10 from the main window: three groups of 4.
    EXPECT_EQ(means->Grid()->GetRowCount(), 4);
    // 10 over 3 groups rounds up to 4 per group, so the table's sizes sum to 12, not 10.
    EXPECT_EQ(means->ControlText(CEff_F_Anova_Omni::kEqualNId), "4");
    EXPECT_EQ(means->Grid()->GetItemText(3, 2), "4");
    EXPECT_EQ(means->ControlText(CEff_F_Anova_Omni::kTotalId), "12");
    EditCell(means->Grid(), 3, 1, "2");

    // Method 1 puts the variance panel in place of the means panel, so each panel pointer is
    // fetched again after a switch.
    Choose(selector, 1);
    auto* variance = Procedure<CEff_F_Anova_Special>();
    ASSERT_NE(variance, nullptr);
    // For this test the variance panel names its denominator "Variance within groups".
    EXPECT_EQ(variance->ControlText(CEff_F_Anova_Special::kVarianceLabelId),
              "Variance within groups");
    variance->Edit(CEff_F_Anova_Special::kFieldIds[special::kErrorVariance])->setText("3");

    // Each switch back shows the procedure's own inputs again from the test's store.
    Choose(selector, 0);
    means = Procedure<CEff_F_Anova_Omni>();
    ASSERT_NE(means, nullptr);
    EXPECT_EQ(means->Grid()->GetItemText(3, 1), "2");
    Choose(selector, 1);
    variance = Procedure<CEff_F_Anova_Special>();
    ASSERT_NE(variance, nullptr);
    EXPECT_EQ(variance->ControlText(CEff_F_Anova_Special::kFieldIds[special::kErrorVariance]), "3");

    // Closing keeps the chosen procedure; the next opening shows it again.
    variance->Button(CEffectSizePanel::kCloseButtonId)->click();
    EXPECT_FALSE(frame->EffectSizeDrawerOpen());
    QApplication::processEvents();
    selector = Determine();
    ASSERT_NE(selector, nullptr);
    // Closing kept the method, so reopening shows method 1 in the list and its panel.
    EXPECT_EQ(selector->Method(), 1);
    EXPECT_EQ(selector->List(CEff_SelectAnovaOmniSpecial::kMethodListId)->currentIndex(), 1);
    variance = Procedure<CEff_F_Anova_Special>();
    ASSERT_NE(variance, nullptr);
    variance->Button(CEffectSizePanel::kTransferButtonId)->click();
    // The error variance of 3 set before gives sqrt(1/3) as the main window's effect size f.
    EXPECT_EQ(Main(kEffectSizeFId), "0.5773503");

    // The means: Yes to both questions sets the main window's counts.
    Choose(selector, 0);
    means = Procedure<CEff_F_Anova_Omni>();
    ASSERT_NE(means, nullptr);
    dialogs.QueueMessageAnswer(MessageAnswer::Yes);
    dialogs.QueueMessageAnswer(MessageAnswer::Yes);
    means->Button(CEffectSizePanel::kTransferButtonId)->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);  // the count agrees: N alone is asked
    // Yes to the total question writes 12, the sum of three groups of 4; the group count already
    // equalled 3.
    EXPECT_EQ(Main(kTotalSampleSizeId), "12");
    EXPECT_EQ(Main(kNumberOfGroupsId), "3");
    // Means 0, 0, 2 in groups of 4: f = sqrt(8/9).
    EXPECT_NEAR(std::stod(Main(kEffectSizeFId)), 0.9428090, 1e-7);
}

}  // namespace
