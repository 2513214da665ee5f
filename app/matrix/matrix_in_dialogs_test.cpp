/*
 * Drives the three matrix dialogs the way a user would. The fixture shows and activates a dialog,
 * clicks tabs, types into cells and fields through the grid input helpers, and counts message
 * boxes recorded by ScriptedDialogs instead of showing them. The tests cover count and label sync
 * between the pages, covariance mode conversions and patterns, refusal of non-finite numbers and
 * of counts out of range, R² computation, and page validation before a tab switch or an accept. A
 * final test replaces the service's Run step to check that panels get records only on OK and see
 * the open flag only while the dialog runs.
 */
#include "app/matrix/matrix_in_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <string>

#include "app/matrix/grid_input_test_support.h"
#include "app/panels/panel_test_support.h"
#include "app/widgets/spin_buttons.h"
#include "platform/scripted_dialogs.h"
#include "platform/widget_test_main.h"
#include "ui/grid/in_place_edit.h"

// Readable failure messages for grid texts.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The dialogs as a user meets them: shown and active, so that typing
// reaches the grids and the fields.
class MatrixDialogs : public ::testing::Test {
  protected:
    // The fixture takes ownership, and TearDown deletes the dialog. The window is made active so
    // that typed keys reach its grids and fields.
    template <class Dialog>
    void Open(Dialog* d) {
        dialog = d;
        dialog->show();
        QApplication::setActiveWindow(dialog);
    }
    // Tests that delete their own dialogs reset the pointer to null first, which makes this delete
    // a no-op.
    void TearDown() override { delete dialog; }

    // A real mouse click, so the change runs through currentChanged, TabClicked and ChangeTab, and
    // may be refused.
    void ClickTab(int index) {
        QTabBar* tabs = dialog->Tabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    // Follows the shown page, so after a tab switch it gives the other grid.
    CGridCtrl* Grid() const { return dialog->CurrentPage()->View()->Grid(); }
    QString Text(int r, int c) const { return Grid()->GetItemText(r, c); }
    // Column 0 is the label column, so header rows begin with the corner text.
    QStringList Row(int r) const {
        QStringList texts;
        for (int c = 0; c < Grid()->GetColumnCount(); ++c) texts << Text(r, c);
        return texts;
    }
    // Types `text` into cell (r, c) of the current grid and presses Enter.
    void TypeIntoCell(int r, int c, const QString& text) {
        grid_input_test::TypeIntoCell(Grid(), r, c, text);
    }
    static void TypeInto(QLineEdit* edit, const QString& text) {
        grid_input_test::TypeInto(edit, text);
    }
    static void Choose(QComboBox* box, int index) { grid_input_test::Choose(box, index); }
    static std::wstring W(const char* s) { return QString::fromUtf8(s).toStdWString(); }

    // Collects every message the dialogs show. Tests clear it before the step they count.
    platform::ScriptedDialogs messages;
    CMatrixInDialog* dialog = nullptr;
};

}  // namespace

// With 2 responses, the means grid opens as 2 groups × 2 responses plus a header row and a label
// column.
TEST_F(MatrixDialogs, MeansAndCovarianceKeepInStepAndComeBackWhole) {
    MeansCovarianceInput input;
    input.responses = 2;
    input.mode = MeansCovarianceInput::kCovariances;
    input.patternValue = 0.6;
    auto* d = new CEff_MatrixIn(nullptr, input);
    Open(d);
    EXPECT_EQ(d->windowTitle(), "Input mean and covariance matrix");
    // The constructor's minimum of 400 × 300 clamps the smaller size.
    d->resize(300, 200);  // below 400 x 300 the grids and buttons would not fit
    EXPECT_EQ(d->size(), QSize(400, 300));
    EXPECT_EQ(Row(0), (QStringList{"groups\\means", "Y 1", "Y 2"}));
    EXPECT_EQ(Row(2), (QStringList{"group 2", "0", "0"}));

    TypeIntoCell(0, 1, "pre");
    // The formula is kept as the cell's text, and its value 5 is what reaches the record.
    TypeIntoCell(2, 1, "=2+3");
    // Raising the count to 4 adds Y 3 and Y 4 and keeps the typed label "pre". The spin button
    // then takes the count down to 3, which leaves 4 columns with the label column.
    TypeInto(d->MeansPage()->Edit(CMatInMeans::kCountEdit), "4");
    EXPECT_EQ(Row(0), (QStringList{"groups\\means", "pre", "Y 2", "Y 3", "Y 4"}));
    EXPECT_EQ(Text(2, 4), "0");
    QTest::mouseClick(d->MeansPage()->Spin()->DownButton(), Qt::LeftButton);
    EXPECT_EQ(Grid()->GetColumnCount(), 4);

    // The switch relabels the covariance grid from the means: "pre", Y 2, Y 3. New cells hold 1 on
    // the diagonal and the pattern value 0.6 off it.
    ClickTab(1);
    ASSERT_EQ(d->CurrentPage(), d->SigmaPage());
    EXPECT_EQ(Row(0), (QStringList{"Covariance", "pre", "Y 2", "Y 3"}));
    EXPECT_EQ(Row(3), (QStringList{"Y 3", "0.6", "0.6", "1"}));
    // Covariance mode hides the pattern controls.
    EXPECT_TRUE(d->SigmaPage()->Control(CMatInSigmaForm::kSetPatternCheck)->isHidden());

    TypeIntoCell(1, 1, "4");
    TypeIntoCell(2, 2, "9");
    TypeIntoCell(2, 1, "3");
    EXPECT_EQ(Text(1, 2), "3");  // mirrored
    QComboBox* mode = d->SigmaPage()->List(CMatInSigmaForm::kModeList);
    // Covariance to SD-and-correlation conversion: variance 4 gives SD 2, covariance 3 gives 3 /
    // (2 × 3) = 0.5, and variance 9 gives SD 3. Switching back gives 3 and 9 again.
    Choose(mode, 1);
    EXPECT_EQ(Text(0, 0), "SD and corr");
    EXPECT_EQ(Row(1).mid(1, 2), (QStringList{"2", "0.5"}));
    EXPECT_EQ(Text(2, 2), "3");
    Choose(mode, 0);
    EXPECT_EQ(Row(2).mid(1, 2), (QStringList{"3", "9"}));

    // A zero variance has no SD, so the switch is refused with one message, and both the list and
    // the grid stay as they were.
    TypeIntoCell(3, 3, "0");  // no variance: no standard deviation either
    Choose(mode, 1);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(mode->currentIndex(), 0);
    EXPECT_EQ(Text(0, 0), "Covariance");
    EXPECT_EQ(Text(2, 1), "3");
    TypeIntoCell(3, 3, "1");

    // Accepting with 3 responses gives 2 × 3 means and a 3 × 3 covariance matrix. The untouched
    // cell (2, 0) still holds the starting 0.6.
    d->OkButton()->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    const MeansCovarianceInput& out = d->Result();
    EXPECT_EQ(out.responses, 3);
    ASSERT_EQ(out.means.values.rows(), 2);
    ASSERT_EQ(out.means.values.cols(), 3);
    EXPECT_EQ(out.means.values(1, 0), 5.0);
    EXPECT_EQ(out.means.cells(1, 0), L"=2+3");
    EXPECT_EQ(out.means.colLabels(0, 0), L"pre");
    ASSERT_EQ(out.covariance.values.rows(), 3);
    EXPECT_EQ(out.covariance.values(0, 1), 3.0);
    EXPECT_EQ(out.covariance.values(2, 0), 0.6);
    EXPECT_EQ(out.covariance.rowLabels(0, 0), L"pre");
    EXPECT_EQ(out.mode, MeansCovarianceInput::kCovariances);
}

// In SD mode the pattern check is shown, but its value field stays hidden until the check is set.
TEST_F(MatrixDialogs, PatternFillsTheStandardDeviationsAndCorrelations) {
    MeansCovarianceInput input;
    input.responses = 4;
    input.mode = MeansCovarianceInput::kSdAndCorrelation;
    input.patternValue = 0.5;
    auto* d = new CEff_MatrixIn(nullptr, input);
    Open(d);
    ClickTab(1);
    CMatInSigma* page = d->SigmaPage();
    EXPECT_EQ(Text(0, 0), "SD and corr");
    EXPECT_FALSE(page->Control(CMatInSigmaForm::kSetPatternCheck)->isHidden());
    EXPECT_TRUE(page->Control(CMatInSigmaForm::kPatternEdit)->isHidden());

    QTest::mouseClick(page->Button(CMatInSigmaForm::kSetPatternCheck), Qt::LeftButton);
    EXPECT_FALSE(page->Control(CMatInSigmaForm::kPatternEdit)->isHidden());
    EXPECT_EQ(Text(3, 1), "0.5");  // compound symmetry
    QTest::mouseClick(page->Button(CMatInSigmaForm::kAutocorrCheck), Qt::LeftButton);
    // With autocorrelation, a cell's correlation is the value raised to the lag. Row 3 against
    // column 1 is lag 2, giving 0.25, and row 4 is lag 3, giving 0.125.
    EXPECT_EQ(Text(3, 1), "0.25");  // 0.5^(3 - 1)
    EXPECT_EQ(Text(1, 3), "0.25");
    EXPECT_EQ(Text(4, 1), "0.125");
    EXPECT_EQ(Text(2, 2), "1");

    // A new value counts once the field is left.
    QLineEdit* value = page->Edit(CMatInSigmaForm::kPatternEdit);
    TypeInto(value, "0.2");
    Grid()->setFocus();
    // 0.2 squared gives 0.04 for lag 2.
    EXPECT_EQ(Text(3, 1), "0.04");

    TypeInto(value, "0.3");  // OK reads a value not yet left, too
    // OK commits the pending 0.3, so record cell (2, 0), which is grid cell (3, 1) at lag 2, holds
    // 0.3² = 0.09.
    d->OkButton()->click();
    const MeansCovarianceInput& out = d->Result();
    EXPECT_EQ(out.mode, MeansCovarianceInput::kSdAndCorrelationPattern);
    EXPECT_TRUE(out.firstOrderAutocorr);
    EXPECT_DOUBLE_EQ(out.patternValue, 0.3);
    EXPECT_DOUBLE_EQ(out.covariance.values(2, 0), 0.09);
}

// SD-and-correlation mode with 3 responses, so the grid has SD cells on its diagonal.
TEST_F(MatrixDialogs, NothingThatIsNotAFiniteNumberReachesTheGridOrThePanel) {
    MeansCovarianceInput input;
    input.responses = 3;
    input.mode = MeansCovarianceInput::kSdAndCorrelation;
    input.patternValue = 0.5;
    auto* d = new CEff_MatrixIn(nullptr, input);
    Open(d);
    ClickTab(1);
    CMatInSigma* page = d->SigmaPage();
    QComboBox* mode = page->List(CMatInSigmaForm::kModeList);

    // An SD whose square overflows, and texts that read as infinities: the
    // conversion refuses, the grid and the list stay.
    for (const char* text : {"1e300", "1e999", "=1/0", "=1e308*10"}) {
        // 1e300 is finite, but squared into a variance it overflows. The other texts read as
        // infinities. Each time the conversion to covariances is refused with a message naming Y
        // 2, and the text stays as typed.
        TypeIntoCell(2, 2, text);
        messages.messages.clear();
        Choose(mode, 0);
        ASSERT_EQ(messages.messages.size(), 1u) << text;
        EXPECT_TRUE(messages.messages[0].text.contains("Y 2")) << text;
        EXPECT_EQ(mode->currentIndex(), 1) << text;
        EXPECT_EQ(Text(2, 2), text);
        EXPECT_EQ(Text(0, 0), "SD and corr");
    }

    // A pattern value that reads as an infinity, or whose powers overflow,
    // is refused: the cells and the value in use stay.
    QTest::mouseClick(page->Button(CMatInSigmaForm::kSetPatternCheck), Qt::LeftButton);
    ASSERT_EQ(Text(2, 1), "0.5");
    QTest::mouseClick(page->Button(CMatInSigmaForm::kAutocorrCheck), Qt::LeftButton);
    ASSERT_EQ(Text(3, 1), "0.25");
    QLineEdit* value = page->Edit(CMatInSigmaForm::kPatternEdit);
    // 1e200 is finite, but its powers overflow: 1e200² is beyond double range. Each refusal keeps
    // both the cells and the committed 0.5.
    for (const char* text : {"1e999", "-1e999", "1e200"}) {
        messages.messages.clear();
        TypeInto(value, text);
        Grid()->setFocus();
        EXPECT_EQ(messages.messages.size(), 1u) << text;
        EXPECT_EQ(Text(3, 1), "0.25") << text;
        EXPECT_EQ(page->pattern.patternValue, 0.5) << text;
    }

    // OK with a cell that holds no finite number: the message names it, the
    // dialog stays open on that page and hands nothing back.
    TypeIntoCell(2, 2, "1");
    ClickTab(0);
    // The formula 0/0 gives a NaN in a means cell. OK is then clicked while the covariance page is
    // shown.
    TypeIntoCell(1, 2, "=0/0");
    messages.messages.clear();
    ClickTab(1);
    d->OkButton()->click();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains("group 1, Y 2"))
        << messages.messages[0].text.toStdString();
    EXPECT_NE(d->result(), QDialog::Accepted);
    // AllFinite brought the means page back. Because the opener's empty means were never
    // overwritten, the record still has 0 rows.
    EXPECT_EQ(d->CurrentPage(), d->MeansPage());
    EXPECT_EQ(d->Result().means.values.rows(), 0);
    TypeIntoCell(1, 2, "2");
    d->OkButton()->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

// 3 groups × 4 measurements, with a weight column after the means.
TEST_F(MatrixDialogs, RepeatedMeasuresGroupsComeBackAndWeightsAreTheirOwnRecord) {
    MeansCovarianceInput input;
    input.groups = 3;
    input.responses = 4;
    auto* d = new CEff_RMM_MatrixIn(nullptr, input);
    Open(d);
    EXPECT_EQ(Row(0), (QStringList{"groups\\means", "Y 1", "Y 2", "Y 3", "Y 4", "ssize weight"}));
    // The header cell of the weight column is not editable, so its label is fixed.
    EXPECT_FALSE(Grid()->IsCellEditable(0, 5));
    TypeIntoCell(3, 2, "7.5");
    TypeIntoCell(3, 5, "2");

    QLineEdit* groups = d->MeansPage()->Edit(CMatInRMMMeans::kGroupsEdit);
    TypeInto(groups, "2");
    // Shrinking to 2 groups leaves a header and 2 rows.
    EXPECT_EQ(Grid()->GetRowCount(), 3);
    TypeInto(groups, "3");
    // Growing back restores group 3 with its typed mean and weight rather than zeros.
    EXPECT_EQ(Row(3), (QStringList{"group 3", "0", "7.5", "0", "0", "2"}));

    QLineEdit* measurements = d->MeansPage()->Edit(CMatInRMMMeans::kMeasurementsEdit);
    TypeInto(measurements, "1");
    // With one measurement, the row is the label, Y 1 and the weight. Going back to 4 measurements
    // restores 7.5.
    EXPECT_EQ(Row(3), (QStringList{"group 3", "0", "2"}));
    TypeInto(measurements, "4");
    EXPECT_EQ(Text(3, 2), "7.5");

    ClickTab(1);
    EXPECT_EQ(Row(0), (QStringList{"Covariance", "Y 1", "Y 2", "Y 3", "Y 4"}));
    d->OkButton()->click();
    const MeansCovarianceInput& out = d->Result();
    // The means record excludes the weight column, which becomes a 3 × 1 record with its own
    // header and group labels.
    ASSERT_EQ(out.means.values.rows(), 3);
    ASSERT_EQ(out.means.values.cols(), 4);
    EXPECT_EQ(out.means.values(2, 1), 7.5);
    ASSERT_EQ(out.weights.values.rows(), 3);
    ASSERT_EQ(out.weights.values.cols(), 1);
    EXPECT_EQ(out.weights.colLabels(0, 0), L"ssize weight");
    EXPECT_EQ(out.weights.rowLabels(2, 0), L"group 3");
    EXPECT_EQ(out.weights.values(2, 0), 2.0);
    EXPECT_EQ(out.covariance.values.rows(), 4);
    EXPECT_EQ(out.groups, 3);
    EXPECT_EQ(out.responses, 4);
}

// 2 predictors. The outcome page shows one row of correlations with the outcome.
TEST_F(MatrixDialogs, RSquaredIsComputedOrRefused) {
    PredictorCorrelationInput input;
    input.predictors = 2;
    auto* d = new CEff_R2_MatrixIn(nullptr, input);
    Open(d);
    EXPECT_EQ(d->CalcButton()->text(), QString::fromUtf8("Calc ρ²"));
    EXPECT_EQ(d->OkButton()->text(), "Accept values");
    EXPECT_EQ(d->CoefficientEdit()->text(), "?");
    EXPECT_EQ(Row(0), (QStringList{"predictor", "P 1", "P 2"}));
    TypeIntoCell(1, 1, "0.3");
    TypeIntoCell(1, 2, "1.7");
    // Values outside [-1, 1] are clamped to 1 while typing.
    EXPECT_EQ(Text(1, 2), "1");  // out of range while typing: clamped
    TypeIntoCell(1, 2, "0.4");
    d->CalcButton()->click();
    // With predictors that are not correlated, R² is 0.3² + 0.4² = 0.25.
    EXPECT_EQ(d->CoefficientEdit()->text(), "0.250000");

    ClickTab(1);
    ASSERT_EQ(d->CurrentPage(), d->CorrelationPage());
    // The diagonal of the correlation page cannot be edited.
    EXPECT_FALSE(Grid()->IsCellEditable(1, 1));
    EXPECT_FALSE(Grid()->IsCellEditable(1, 2));
    TypeIntoCell(2, 1, "1.7");
    EXPECT_EQ(Text(2, 1), "1");
    // Both clamping and mirroring apply on the correlation page.
    EXPECT_EQ(Text(1, 2), "1");
    TypeIntoCell(2, 1, "0.9");
    ClickTab(0);
    TypeIntoCell(1, 1, "0.9");
    TypeIntoCell(1, 2, "-0.9");
    d->CalcButton()->click();
    ASSERT_EQ(messages.messages.size(), 1u);
    // 16.2 matches r'R⁻¹r for r = (0.9, -0.9) and a predictor correlation of 0.9: R⁻¹r = (1.71,
    // -1.71) / 0.19, and r' times that gives 3.078 / 0.19. A value outside [0, 1] is refused, and
    // "?" stays.
    EXPECT_EQ(messages.messages[0].text,
              QString::fromUtf8("Coefficient R² (=16.200000) out of admissible range [0,1]"));
    EXPECT_EQ(d->CoefficientEdit()->text(), "?");
    EXPECT_FALSE(d->isHidden());
}

TEST_F(MatrixDialogs, InvalidPagesAreNotLeftAndNothingHalfCheckedIsAccepted) {
    PredictorCorrelationInput input;
    input.predictors = 3;
    input.outcomeCorrelations.values.resize(1, 3);
    // A panel's 1.2 is loaded as given, not clamped.
    input.outcomeCorrelations.values = 0.1, 1.2, 0.2;  // a panel's values
    input.predictorCorrelations.values.resize(3, 3);
    // Pairwise correlations of 0.9, 0.9 and -0.9 cannot hold together, so this matrix is not
    // positive semi-definite.
    input.predictorCorrelations.values = 1, 0.9, 0.9, 0.9, 1, -0.9, 0.9, -0.9, 1;
    auto* d = new CEff_R2_MatrixIn(nullptr, input);
    Open(d);
    EXPECT_EQ(Text(1, 2), "1.2");
    // Leaving the outcome page is refused because of the 1.2. The bar stays on tab 0, and focus
    // goes to that cell's column.
    ClickTab(1);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              "At least one correlation between predictor and output\nis outside the admissible "
              "range [-1,1]!\ncorr with outcome Y, P 2: 1.2");
    EXPECT_EQ(d->Tabs()->currentIndex(), 0);
    EXPECT_EQ(d->CurrentPage(), d->OutcomePage());
    EXPECT_EQ(Grid()->GetFocusCell().col, 2);

    // The outcome page is now valid, so OK finds the fault on the hidden page.
    TypeIntoCell(1, 2, "0.5");
    // The hidden correlation page fails: Accept shows it and stays open.
    d->OkButton()->click();
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[1].text,
              "The correlation matrix is not valid,\nthat is not positive semi-definite.");
    EXPECT_EQ(d->Tabs()->currentIndex(), 1);
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_FALSE(d->isHidden());

    // Setting P 3 against P 2 to 0.7 makes the matrix valid. The mirrored record cell (1, 2) gets
    // 0.7, and no new message appears.
    TypeIntoCell(3, 2, "0.7");
    d->OkButton()->click();
    EXPECT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    const PredictorCorrelationInput& out = d->Result();
    EXPECT_EQ(out.outcomeCorrelations.values(0, 1), 0.5);
    EXPECT_EQ(out.predictorCorrelations.values(1, 2), 0.7);
    EXPECT_EQ(out.predictorCorrelations.values(0, 2), 0.9);
}

namespace {

// A main window that records its matrix-dialog flag.
class FlagHost : public panel_test::FakeHost {
  public:
    // Records the flag instead of acting on it, so the test can read it back.
    void SetMatrixDialogOpen(bool open) override { matrixDialogOpen = open; }
    bool matrixDialogOpen = false;
};

// The program's dialogs with a user who acts through `act` and then clicks
// OK or Cancel; records the main window's flag while the dialog is open.
class ClickedDialogs : public FormMatrixDialogs {
  public:
    // Replaces only Run. The dialogs themselves and the copy-back on accept stay the program's
    // own.
    ClickedDialogs(FlagHost* host, std::function<void(CMatrixInDialog*)> act)
        : host_(host), act_(std::move(act)) {}

  protected:
    // The flag is read before the dialog shows, which proves that the scope raised it first. The
    // dialog runs without a modal loop, and its result is whatever OK or Cancel set from within
    // act.
    bool Run(CMatrixInDialog* dialog) override {
        flagWhileOpen = host_->matrixDialogOpen;
        dialog->show();
        act_(dialog);
        return dialog->result() == QDialog::Accepted;
    }

  public:
    bool flagWhileOpen = false;

  private:
    FlagHost* host_;
    std::function<void(CMatrixInDialog*)> act_;
};

}  // namespace

// A count the dialog does not take (a fraction, a number out of 1 .. 50,
// no number) is refused on OK with a message that names it, the dialog
// stays open on the first page with the text as typed, and nothing is handed
// back: the grids' last count must not pass for the text shown.
TEST_F(MatrixDialogs, OkRefusesACountItDoesNotTakeNamingIt) {
    // Each factory builds a new dialog, so each typed case starts from clean counts.
    const auto means = [] { return new CEff_MatrixIn(nullptr, MeansCovarianceInput{}); };
    const auto repeated = [] { return new CEff_RMM_MatrixIn(nullptr, MeansCovarianceInput{}); };
    const auto predictors = [] {
        PredictorCorrelationInput input;
        input.predictors = 2;
        return new CEff_R2_MatrixIn(nullptr, input);
    };
    const struct {
        std::function<CMatrixInDialog*()> make;
        int field;
        const char* name;
    } fields[] = {
        {means, CMatInMeans::kCountEdit, "Responses Y"},
        {repeated, CMatInRMMMeans::kGroupsEdit, "Groups"},
        {repeated, CMatInRMMMeans::kMeasurementsEdit, "Number of measurements Y"},
        {predictors, CMatInPredYCorr::kCountEdit, "Number of predictors"},
    };
    for (const auto& f : fields) {
        // The typed cases are a fraction, an integer too large to read, exponent notation, plain
        // text, one above 50, and zero.
        for (const char* typed : {"2.5", "99999999999", "1e9", "abc", "51", "0"}) {
            SCOPED_TRACE(std::string(f.name) + " " + typed);
            Open(f.make());
            QLineEdit* edit = dialog->CurrentPage()->Edit(f.field);
            ASSERT_NE(edit, nullptr);
            TypeInto(edit, QString::fromUtf8(typed));
            // OK is clicked from the second tab wherever the switch is allowed, so the count check
            // itself must bring back the first page.
            ClickTab(1);
            messages.messages.clear();
            dialog->OkButton()->click();
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].text.toStdString(),
                      std::string(f.name) + ": Please enter an integer between 1 and 50.");
            // No accept happened, so the result stays Rejected.
            EXPECT_EQ(dialog->result(), QDialog::Rejected);
            EXPECT_EQ(dialog->Tabs()->currentIndex(), 0);
            // The refused text stays as typed, so the user sees what they entered.
            EXPECT_EQ(edit->text().toStdString(), typed);
            // Deleted here, and the pointer reset, so TearDown does not delete it a second time.
            delete dialog;
            dialog = nullptr;
        }
    }
    // A count opened above the 50 the field takes stands while untouched.
    PredictorCorrelationInput many;
    // The field is never typed into, so the committed 60 stands, and OK accepts without a message.
    many.predictors = 60;
    Open(new CEff_R2_MatrixIn(nullptr, many));
    messages.messages.clear();
    dialog->OkButton()->click();
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// Runs once with Cancel and once with OK. Each pass installs ClickedDialogs and puts the previous
// service back at the end.
TEST(MatrixDialogService, PanelsGetRecordsOnlyOnOkAndTheFlagOnlyWhileOpen) {
    FlagHost host;
    for (bool accept : {false, true}) {
        auto dialogs = std::make_unique<ClickedDialogs>(&host, [accept](CMatrixInDialog* d) {
            auto* m = static_cast<CEff_MatrixIn*>(d);
            // Sets grid cell (1, 1), which is group 1's Y 1 and record cell (0, 0), without going
            // through typing.
            m->MeansPage()->MeansView()->Grid()->ModifyItemText(1, 1, "42");
            (accept ? d->OkButton() : d->CancelButton())->click();
        });
        ClickedDialogs* clicked = dialogs.get();
        auto previous = SetMatrixDialogService(std::move(dialogs));
        MeansCovarianceInput input;
        input.responses = 2;
        const bool accepted = OpenMeansCovarianceDialog(&host, nullptr, &input);
        EXPECT_TRUE(clicked->flagWhileOpen);
        // The scope has cleared the flag by the time the call returns.
        EXPECT_FALSE(host.matrixDialogOpen);
        EXPECT_EQ(accepted, accept);
        if (accept) {
            ASSERT_EQ(input.means.values.rows(), 2);
            EXPECT_EQ(input.means.values(0, 0), 42.0);
            EXPECT_EQ(input.covariance.values.rows(), 2);
        } else {
            // On Cancel, the opener's empty matrices are left untouched.
            EXPECT_EQ(input.means.values.size(), 0);  // as the panel set it
            EXPECT_EQ(input.covariance.values.size(), 0);
        }
        SetMatrixDialogService(std::move(previous));
    }
}
